/*
 * Paints the coin picture in memory and assembles the reward popup. The RewardPanel sits on the
 * canvas and holds references to the popup, icon and amount label, which are its children. Only
 * the popup child is switched off at the end, so the panel's own object stays active while the
 * popup is closed. Both buttons lead to the same collect call.
 */
#include "content/scenes/RewardPopup.h"

#include <algorithm>
#include <cmath>

#include "content/scenes/FrontEndData.h"
#include "content/scenes/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/menu/RewardPanel.h"

namespace ff {
namespace {

constexpr int kPopupSortOrder = 6;

// Blends an anti-aliased ellipse of colour c into the pixels.
void Ellipse(std::vector<uint8_t>& px, int w, int h, float cx, float cy, float rx, float ry,
             const uint8_t c[4]) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Measured from the pixel's centre in units of the radii, so d is 0 in the middle and 1 on
      // the outline.
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = std::sqrt(dx * dx + dy * dy);
      // Turns the distance from the outline into roughly a pixel's coverage. With radii 62 and 26,
      // d = 0.99 gives 0.01 * 26 = 0.26, and pixels outside the outline give 0 and are skipped.
      float cover = std::clamp((1.0f - d) * std::min(rx, ry), 0.0f, 1.0f);
      if (cover <= 0) continue;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      float a = cover * c[3] / 255.0f;
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * (1 - a) + c[k] * a);
      // Alpha builds up towards 255 instead of being replaced, so a soft edge drawn over an opaque
      // coin leaves it opaque.
      p[3] = static_cast<uint8_t>(std::min(255.0f, p[3] + a * (255 - p[3])));
    }
}

}  // namespace

// Painted on the first call and kept in a static, so later calls return the same sprite.
std::shared_ptr<Sprite> RewardPopup::CoinStackSprite() {
  static std::shared_ptr<Sprite> sprite = [] {
    const int w = 220, h = 180;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    const uint8_t rim[4] = {214, 140, 20, 255}, face[4] = {255, 202, 40, 255},
                  shine[4] = {255, 236, 150, 255};
    // Three coins lying in a stack, drawn bottom to top, and one standing coin beside it.
    for (int i = 0; i < 3; ++i) {
      // Row 0 is the top, so each coin lies 22 pixels higher, at 140, 118 and 96. The order
      // matters because each coin paints over the one beneath, leaving its front edge in view.
      float cy = 140.0f - i * 22.0f;
      Ellipse(px, w, h, 80, cy + 8, 62, 26, rim);
      Ellipse(px, w, h, 80, cy, 62, 26, face);
      Ellipse(px, w, h, 80, cy - 2, 40, 15, shine);
      // A smaller ellipse in the face colour covers the middle of the shine, leaving just a ring.
      Ellipse(px, w, h, 80, cy - 2, 34, 12, face);
    }
    Ellipse(px, w, h, 166, 112, 46, 50, rim);
    Ellipse(px, w, h, 162, 110, 44, 48, face);
    Ellipse(px, w, h, 162, 110, 30, 33, shine);
    Ellipse(px, w, h, 162, 110, 25, 28, face);
    return Sprite::Make("coin-stack", w, h, std::move(px));
  }();
  return sprite;
}

RewardPanel* RewardPopup::Build(const FrontEndData& d, AudioSource* clickSound) {
  GameObject* canvas = UiKit::Canvas("RewardUI", kPopupSortOrder);
  auto* panel = canvas->Add<RewardPanel>();
  panel->defaultSprite = CoinStackSprite();

  GameObject* popup = GameObject::Create("Popup", &canvas->transform());
  popup->Add<UIRect>()->Fill();
  Image* backdrop = popup->Add<Image>();
  backdrop->color = Color(0, 0, 0, 0.55f);
  // Takes the pointer over the whole popup area, so a click beside the card doesn't reach the menu
  // behind.
  backdrop->blocksPointer = true;
  UiKit::FadeIn(*popup, 0.2f);
  panel->rewardPanel = popup;

  GameObject* card = UiKit::Panel(popup->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {860, 640}, d.panel);
  UiKit::PopIn(*card, 0.3f, 0.6f);
  Transform& c = card->transform();
  UiKit::Text(c, "Title", "Reward!", {0.5f, 0.0f}, {0, 40}, {700, 100}, 80, d.accent, true);
  GameObject* icon = GameObject::Create("Icon", &c);
  UiKit::Place(*icon, {0.5f, 0.5f}, {0, -40}, {220, 180});
  panel->rewardIcon = icon->Add<Image>();
  panel->rewardIcon->preserveAspect = true;
  GameObject* amount =
      UiKit::Text(c, "Amount", "0", {0.5f, 0.5f}, {0, 105}, {600, 100}, 84, d.textDark, true);
  panel->rewardTxt = amount->Get<Label>();

  Ref<RewardPanel> ref(panel);
  // Shared by the confirm and close buttons, so closing with X still collects the reward. The Ref
  // is tested first, and a click does nothing once the panel is gone.
  auto collect = [ref] {
    if (ref) ref->CollectAndClose();
  };
  UiKit::MakeButton(c, "Confirm", "Collect", {0.5f, 1.0f}, {0, -40}, {440, 130}, d.accent, Color::White(),
                    collect, clickSound);
  UiKit::MakeButton(c, "Close", "X", {1.0f, 0.0f}, {24, -24}, {110, 110}, d.textDark, Color::White(), collect,
                    clickSound);
  // Comes last, after the whole tree has been built and linked to the panel.
  popup->SetActive(false);
  return panel;
}

}  // namespace ff
