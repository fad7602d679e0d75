#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/TtfFonts.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"

namespace ff {
namespace {

constexpr int kW = 640, kH = 360;

// Drawn text in a window, read back as a coverage mask of its ink (white on black).
class GlText : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowOptions o;
    o.width = kW, o.height = kH, o.vsync = false;
    std::string error;
    auto gl = GlRenderBackend::Create(o, &error);
    ASSERT_NE(gl, nullptr) << error;
    renderer = engine.AddSystem(std::make_unique<Renderer>(std::move(gl)));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->Add<Canvas>();
    GameObject* g = GameObject::Create("Text", &canvas->transform());
    g->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({1800, 600}).SetPosition({60, 60});
    label = g->Add<Label>();
    label->fontSize = 240;
    label->alignment = TextAlign::Left;
    label->richText = false;
  }

  // The ink of text, one value per window pixel.
  std::vector<int> Ink(const std::string& text) {
    label->SetText(text);
    engine.RunFrames(1);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer->CapturePixels(w, h, rgba));
    std::vector<int> ink(size_t(w) * size_t(h));
    for (size_t i = 0; i < ink.size(); ++i) ink[i] = rgba[i * 4 + 1] > 128;
    return ink;
  }
  static int Count(const std::vector<int>& ink) {
    int n = 0;
    for (int v : ink) n += v;
    return n;
  }
  static int Differing(const std::vector<int>& a, const std::vector<int>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }

  Engine engine;
  Renderer* renderer = nullptr;
  Label* label = nullptr;
};

// U+0378 is assigned to no character, so every font draws it as its missing-glyph box.
const std::string kBoxes = "\u0378\u0378\u0378";

TEST_F(GlText, NamesInEveryScriptAreDrawnWithGlyphsNotBoxes) {
  const std::vector<int> boxes = Ink(kBoxes);
  ASSERT_GT(Count(boxes), 200) << "the missing-glyph box draws";
  struct Case {
    const char* script;
    std::string name;
  };
  const Case cases[] = {{"Han", "恐竜王"}, {"Kana", "タクシ"},    {"Arabic", "سائق"},    {"Hebrew", "נהג"},
                        {"Greek", "Ταξί"}, {"Cyrillic", "Такси"}, {"Devanagari", "चालक"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<int> ink = Ink(c.name);
    EXPECT_GT(Count(ink), 200);
    // A glyph's ink is not the box's: a name drawn as boxes would match them almost pixel for pixel.
    EXPECT_GT(Differing(ink, boxes), Count(boxes) / 2);
  }
  if (const char* keep = std::getenv("FF_KEEP_SHOTS")) {
    label->fontSize = 100;
    label->wrap = true;
    std::string all;
    for (const Case& c : cases) all += c.name + " ";
    label->SetText(all + "Rex سائق 12");
    engine.RunFrames(1);
    renderer->SaveScreenshot(std::string(keep) + "/names.png");
  }
}

TEST_F(GlText, AnArabicWordJoinsAndReadsFromTheRight) {
  // The same letters kept apart by zero-width non-joiners take their isolated forms.
  const std::vector<int> joined = Ink("سائق"), apart = Ink("س\u200Cا\u200Cئ\u200Cق");
  EXPECT_GT(Differing(joined, apart), Count(joined) / 4);
  // Of the four letters only the last, qaf, reaches below the line: read from the right, it is drawn at the
  // left end of the word.
  const std::vector<int> qaf = Ink("ق"), others = Ink("سائ");
  auto inkColumns = [](const std::vector<int>& ink, int& first, int& last) {
    first = kW, last = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (ink[size_t(y) * kW + x]) first = std::min(first, x), last = std::max(last, x);
  };
  int lowest = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (others[size_t(y) * kW + x]) lowest = std::max(lowest, y);
  int first = 0, last = 0;
  inkColumns(joined, first, last);
  ASSERT_LT(first, last);
  double sum = 0;
  int n = 0;
  for (int y = lowest + 2; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (joined[size_t(y) * kW + x]) sum += x, ++n;
  ASSERT_GT(n, 10) << "qaf's bowl reaches below the other letters";
  EXPECT_LT(sum / n, (first + last) / 2.0);
}

}  // namespace
}  // namespace ff
