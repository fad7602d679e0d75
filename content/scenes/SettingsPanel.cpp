/*
 * Builds the settings panel as a dimmed full-size backdrop with a card on it, and connects its
 * controls to a Settings component on the panel. Settings receives the sliders, percentage labels
 * and quality highlights, and the controls call back into it when the player changes something.
 * The finished panel is switched off before it is returned.
 */
#include "content/scenes/SettingsPanel.h"

#include "content/scenes/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIClips.h"
#include "engine/ui/UIRect.h"
#include "game/core/Settings.h"

namespace ff {

namespace {

const Color kCard = Color::FromBytes(255, 255, 255);  // opaque: the park must not show through a card
const Color kDark = Color::FromBytes(38, 50, 56);
const Color kTeal = Color::FromBytes(38, 166, 154);
const Color kTrack = Color::FromBytes(207, 216, 220);
const Color kGold = Color::FromBytes(255, 202, 40);
const Color kKnob = Color::FromBytes(0, 121, 107);  // a white knob vanished against the white card

// One slider row: caption on the left, the slider, its percentage on the right.
Slider* SliderRow(Transform& card, const std::string& name, const std::string& caption, float y,
                  Label*& percent) {
  UiKit::Text(card, name + "Caption", caption, {0, 0}, {60, y}, {380, 96}, 44, kDark, true, TextAlign::Left);
  // The bar is 36 high in a row of 96, so an offset of 30 centres it on the caption. It ends at x
  // = 1090, clear of the percentage that starts at 1120.
  GameObject* track = UiKit::Panel(card, name + "Slider", {0, 0}, {450, y + 30}, {640, 36}, kTrack);
  GameObject* fill = UiKit::Panel(track->transform(), "Fill", {0, 0.5f}, {0, 0}, {640, 36}, kTeal);
  // Stretches the bar over the whole track in place of the size given above; the slider then shows
  // its value through the image's fill amount.
  fill->Get<UIRect>()->Fill();
  Image* fillImg = fill->Get<Image>();
  fillImg->sprite = nullptr;  // a plain bar: a stretched rounded sprite would taper as it fills
  fillImg->fillMethod = FillMethod::Horizontal;
  GameObject* handle = UiKit::Panel(track->transform(), "Handle", {0, 0.5f}, {0, 0}, {76, 76}, kKnob);
  // Centred, so the middle of the knob marks the value, not its edge.
  handle->Get<UIRect>()->SetPivot({0.5f, 0.5f});
  handle->Get<Image>()->sprite = UiKit::CircleSprite();
  auto* slider = track->Add<Slider>();
  slider->fillImage = fillImg;
  slider->handle = handle->Get<UIRect>();
  // Handed back through the reference parameter, since the return value is the slider. The "50%"
  // is only the text it is built with.
  percent = UiKit::Text(card, name + "Percent", "50%", {0, 0}, {1120, y}, {180, 96}, 44, kDark, true,
                        TextAlign::Right)
                ->Get<Label>();
  return slider;
}

}  // namespace

GameObject* SettingsPanel::Build(Transform& canvas) {
  GameObject* panel = GameObject::Create("SettingsPanel", &canvas);
  panel->Add<UIRect>()->Fill();
  Image* dim = panel->Add<Image>();
  dim->color = Color(0, 0, 0, 0.55f);
  // Keeps clicks beside the card from reaching the screen that opened the panel.
  dim->blocksPointer = true;
  UiKit::FadeIn(*panel, 0.15f);

  GameObject* card = UiKit::Panel(panel->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {1360, 920}, kCard);
  auto* pop = card->Add<Animator>();
  pop->useUnscaledTime = true;  // opens from the pause panel, where time stands still
  pop->AddState("Pop", 0.25f).Clip(UIClips::Pop());
  Transform& c = card->transform();
  UiKit::Text(c, "Title", "Settings", {0.5f, 0}, {0, 40}, {800, 110}, 76, kDark, true);

  auto* settings = panel->Add<Settings>();
  Label *music = nullptr, *sfx = nullptr, *sens = nullptr;
  settings->musicSlider = SliderRow(c, "Music", "Music", 190, music);
  settings->sfxSlider = SliderRow(c, "Sfx", "Effects", 320, sfx);
  settings->sensitivitySlider = SliderRow(c, "Sensitivity", "Steering", 450, sens);
  settings->musicTxt = music;
  settings->sfxTxt = sfx;
  settings->sensTxt = sens;
  // The callbacks hold this Ref and test it, so they do nothing once the Settings component is
  // gone.
  Ref<Settings> ref(settings);
  // The new value isn't passed on: the setters take no argument, and Settings has the sliders
  // themselves. The fields above must therefore be set before a callback can run.
  settings->musicSlider->boundValueChanged.push_back([ref](float) {
    if (ref) ref->SetMusic();
  });
  settings->sfxSlider->boundValueChanged.push_back([ref](float) {
    if (ref) ref->SetSFX();
  });
  settings->sensitivitySlider->boundValueChanged.push_back([ref](float) {
    if (ref) ref->SetSensitivity();
  });

  UiKit::Text(c, "QualityCaption", "Graphics", {0, 0}, {60, 590}, {380, 96}, 44, kDark, true,
              TextAlign::Left);
  const char* names[] = {"Low", "Medium", "High"};
  for (int i = 0; i < 3; ++i) {
    // The buttons start at x = 450, 740 and 1030. Each is 260 wide, which leaves gaps of 30 and
    // ends the row at 1290 on the 1360 wide card.
    Vec2 at(450.0f + i * 290.0f, 580);
    // The highlight is a gold frame behind the button.
    GameObject* glow =
        UiKit::Panel(c, std::string("Highlight") + names[i], {0, 0}, at - Vec2(10, 10), {280, 130}, kGold);
    glow->SetActive(false);
    // Highlights are added in button order, so index i here is the same i that goes to SetQuality:
    // 0 for Low, 1 for Medium, 2 for High. Keep the two in step when adding a level.
    settings->graphicImages.push_back(glow);
    GameObject* b = UiKit::MakeButton(c, std::string("Quality") + names[i], names[i], {0, 0}, at, {260, 110},
                                      kDark, Color::White(), [ref, i] {
                                        if (ref) ref->SetQuality(i);
                                      });
    // "Medium" at the default caption size fills the button edge to edge.
    b->transform().ChildByName("Text")->gameObject().Get<Label>()->fontSize = 42;
  }
  // A plain pointer is enough here, because the button is a descendant of the panel and is
  // destroyed along with it.
  GameObject* p = panel;
  UiKit::MakeButton(c, "Close", "Done", {0.5f, 1}, {0, -40}, {360, 110}, kTeal, Color::White(),
                    [p] { p->SetActive(false); });
  panel->SetActive(false);
  return panel;
}

}  // namespace ff
