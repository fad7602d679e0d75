/*
 * Builds the reward popup's canvas with its RewardPanel, and paints the coin picture that the
 * panel falls back on. The picture is made in memory from overlapping ellipses, so it needs no
 * image file. The sprite is painted on the first request and shared from then on, also with
 * callers that want only the picture.
 */
#include "content/screens/RewardPopup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/menu/RewardPanel.h"

namespace ff {
namespace {

// Blends an anti-aliased ellipse of colour c into the pixels.
void Ellipse(std::vector<uint8_t>& px, int w, int h, float cx, float cy, float rx, float ry,
             const uint8_t c[4]) {
  // Every pixel is visited for each ellipse, so one reaching past the border is simply cut off
  // there. Both radii must be above zero, as they are divisors.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = std::sqrt(dx * dx + dy * dy);
      // The edge fades over about one pixel of the shorter radius: with radii 62 and 26, d = 0.99
      // gives 0.01 * 26 = 0.26 cover.
      float cover = std::clamp((1.0f - d) * std::min(rx, ry), 0.0f, 1.0f);
      if (cover <= 0) continue;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      float a = cover * c[3] / 255.0f;
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * (1 - a) + c[k] * a);
      p[3] = static_cast<uint8_t>(std::min(255.0f, p[3] + a * (255 - p[3])));
    }
}

}  // namespace

std::shared_ptr<Sprite> RewardPopup::CoinStackSprite() {
  static std::shared_ptr<Sprite> sprite = [] {
    const int w = 220, h = 180;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    const uint8_t rim[4] = {214, 140, 20, 255}, face[4] = {255, 202, 40, 255},
                  shine[4] = {255, 236, 150, 255};
    // Three coins lying in a stack, drawn bottom to top, and one standing coin beside it.
    for (int i = 0; i < 3; ++i) {
      // The coins' centres lie at 140, 118 and 96; the rim sits 8 pixels lower than the face and
      // shows as the coin's thickness.
      float cy = 140.0f - i * 22.0f;
      Ellipse(px, w, h, 80, cy + 8, 62, 26, rim);
      Ellipse(px, w, h, 80, cy, 62, 26, face);
      Ellipse(px, w, h, 80, cy - 2, 40, 15, shine);
      Ellipse(px, w, h, 80, cy - 2, 34, 12, face);
    }
    Ellipse(px, w, h, 166, 112, 46, 50, rim);
    Ellipse(px, w, h, 162, 110, 44, 48, face);
    Ellipse(px, w, h, 162, 110, 30, 33, shine);
    // Painting the smaller face over the shine leaves a bright ring 5 pixels wide.
    Ellipse(px, w, h, 162, 110, 25, 28, face);
    return Sprite::Make("coin-stack", w, h, std::move(px));
  }();
  return sprite;
}

RewardPanel* RewardPopup::Build(Layout& layout, const std::string& ui) {
  GameObject* canvas = layout.LoadCanvas(ui + "reward_popup.json");
  auto* panel = canvas->Add<RewardPanel>();
  panel->defaultSprite = CoinStackSprite();
  layout.Bind(panel->rewardPanel, "rewardPanel");
  layout.Bind(panel->rewardTxt, "rewardTxt");
  layout.Bind(panel->rewardIcon, "rewardIcon");
  panel->rewardIcon->preserveAspect = true;
  return panel;
}

}  // namespace ff
