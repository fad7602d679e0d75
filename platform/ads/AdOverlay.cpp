/*
 * Builds a canvas with a layer of banner strips and one full-screen ad card, and draws on them
 * what LocalAdService reports. Each frame compares the service's version and the canvas size with
 * the last ones drawn; a difference recreates the strips and resets the card's visibility and
 * fixed text. The countdown, progress bar and close control depend on time, so they are refreshed
 * every frame while an ad is up. Presses go the other way, into the service or the banner's own
 * state, and the overlay itself decides nothing about an ad's life.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteMaker.h"
#include "engine/ui/UIRect.h"
#include "platform/ads/LocalAdService.h"

namespace ff {
namespace {

// Made on first use and shared from then on by the card, its badge and the progress track.
std::shared_ptr<Sprite> Rounded() {
  static std::shared_ptr<Sprite> s = SpriteMaker::RoundedRect("ad-rounded", 96, 96, 24, 8);
  return s;
}

std::shared_ptr<Sprite> Disc() {
  static std::shared_ptr<Sprite> s = SpriteMaker::Circle("ad-disc", 128);
  return s;
}

// An element placed by its top-left corner at an anchor point of its parent.
UIRect& PlaceAt(GameObject& o, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
  UIRect* r = o.Get<UIRect>();
  if (!r) r = o.Add<UIRect>();
  r->SetAnchor(anchor).SetPivot(pivot).SetSize(size).SetPosition(offset);
  return *r;
}

Label* Text(Transform& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, float fontSize,
            const Color& color, bool bold) {
  GameObject* o = GameObject::Create(name, &parent);
  // The anchor doubles as the pivot, and y grows downwards: anchor {0.5, 1} with offset {0, -210}
  // puts the text's bottom edge 210 units above the parent's bottom edge.
  PlaceAt(*o, anchor, anchor, offset, size);
  Label* l = o->Add<Label>();
  l->fontSize = fontSize;
  l->color = color;
  l->bold = bold;
  // The ad network draws its own words; the game's language tables do not reach them.
  l->translate = false;
  return l;
}

std::string FormatLine(const LocalAdService::FullScreenAd& ad) {
  return std::string(Name(ad.network)) + "  \u00B7  " + Name(ad.format) + "  \u00B7  " + ad.unit;
}

}  // namespace

AdOverlay* AdOverlay::Create() {
  GameObject* o = GameObject::Create("AdOverlay");
  o->Add<UIRect>()->Fill();
  auto* canvas = o->Add<Canvas>();
  canvas->sortOrder = kSortOrder;
  // The same scale as the game's screens, so a banner lands where their safe areas expect it.
  canvas->keepReferenceInside = true;
  auto* overlay = o->Add<AdOverlay>();
  o->KeepAcrossLoads();
  // Building here gives the caller a finished overlay without waiting for OnStarted, whose own
  // Build call then returns at once on built_.
  overlay->Build();
  return overlay;
}

void AdOverlay::Build() {
  if (built_) return;
  built_ = true;
  const auto& look = LocalAdService::Get().Screen().look;
  Transform& root = gameObject().transform();
  GameObject* banners = GameObject::Create("Banners", &root);
  banners->Add<UIRect>()->Fill();
  banners_ = banners;

  GameObject* screen = GameObject::Create("FullScreen", &root);
  screen->Add<UIRect>()->Fill();
  Image* backdrop = screen->Add<Image>();
  backdrop->color = look.backdrop;
  backdrop->blocksPointer = true;
  fullScreen_ = screen;

  GameObject* card = GameObject::Create("Card", &screen->transform());
  PlaceAt(*card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1320, 760});
  Image* cardImg = card->Add<Image>();
  cardImg->color = look.card;
  cardImg->sprite = Rounded();
  Transform& c = card->transform();
  GameObject* badge = GameObject::Create("Badge", &c);
  PlaceAt(*badge, {0, 0}, {0, 0}, {40, 40}, {110, 64});
  Image* badgeImg = badge->Add<Image>();
  badgeImg->color = look.badge;
  badgeImg->sprite = Rounded();
  Text(badge->transform(), "Text", {0.5f, 0.5f}, {0, 0}, {110, 64}, 40, look.cardText, true)->text =
      look.badgeText;
  title_ = Text(c, "Title", {0.5f, 0.0f}, {0, 150}, {1100, 140}, 110, look.accent, true);
  detail_ = Text(c, "Detail", {0.5f, 0.0f}, {0, 310}, {1240, 70}, 34, look.cardText, false);
  countdown_ = Text(c, "Countdown", {0.5f, 1.0f}, {0, -210}, {1100, 90}, 60, look.cardText, true);
  GameObject* back = GameObject::Create("ProgressBack", &c);
  PlaceAt(*back, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -90}, {1000, 40});
  Image* backImg = back->Add<Image>();
  backImg->color = Color(look.cardText.r, look.cardText.g, look.cardText.b, 0.15f);
  backImg->sprite = Rounded();
  progressBack_ = back;
  GameObject* fill = GameObject::Create("Fill", &back->transform());
  fill->Add<UIRect>()->Fill();
  progress_ = fill->Add<Image>();
  progress_->color = look.accent;
  progress_->fillMethod = FillMethod::Horizontal;

  GameObject* close = GameObject::Create("Close", &c);
  PlaceAt(*close, {1, 0}, {1, 0}, {-30, 30}, {120, 120});
  Image* closeImg = close->Add<Image>();
  closeImg->color = look.cardText;
  closeImg->sprite = Disc();
  // Only asks the service to close; the card itself is hidden by Rebuild once FullScreen() returns
  // null.
  close->Add<Button>()->boundActions.push_back([] { LocalAdService::Get().CloseFullScreen(); });
  Text(close->transform(), "Text", {0.5f, 0.5f}, {0, 0}, {120, 120}, 60, look.card, true)->text = look.close;
  close_ = close;
  // Stays hidden until Rebuild finds a full-screen ad, so the backdrop doesn't take the game's
  // pointers in the meantime.
  screen->SetActive(false);
}

void AdOverlay::OnStarted() {
  Build();
}

void AdOverlay::OnFrame() {
  LocalAdService& service = LocalAdService::Get();
  Canvas* canvas = gameObject().Get<Canvas>();
  Vec2 size = canvas ? canvas->Size() : Vec2(1920, 1080);
  // The shown size starts at zero, so the first frame with a real canvas size rebuilds even if the
  // service's version is still 0.
  if (service.Version() != shownVersion_ || size.x != shownWidth_ || size.y != shownHeight_) {
    shownVersion_ = service.Version();
    shownWidth_ = size.x;
    shownHeight_ = size.y;
    Rebuild();
  }
  UpdateFullScreen();
}

void AdOverlay::Rebuild() {
  LocalAdService& service = LocalAdService::Get();
  const auto& look = service.Screen().look;
  if (banners_) {
    // Strips are thrown away and made again, never updated in place, so no reference to one should
    // be kept across a rebuild.
    for (Transform* t : banners_->transform().Children()) Engine::Current().Destroy(&t->gameObject());
    Canvas* canvas = gameObject().Get<Canvas>();
    Vec2 size = canvas ? canvas->Size() : Vec2(1920, 1080);
    int i = 0;
    for (const auto& b : service.VisibleBanners()) {
      // The box is computed for the current canvas size and applied from the top-left corner,
      // which is why a resize has to come through here.
      auto box = service.BannerBox(*b, size.x, size.y);
      GameObject* strip = GameObject::Create("Banner" + std::to_string(i++), &banners_->transform());
      PlaceAt(*strip, {0, 0}, {0, 0}, {box.x, box.y}, {box.w, box.h});
      // Pressed by a pointer only: the key focus stays with the game's own screens.
      strip->Get<UIRect>()->keyFocus = UIRect::KeyFocus::Skip;
      Image* img = strip->Add<Image>();
      img->color = look.banner;
      img->blocksPointer = true;
      // A press on the banner is the network's: its view reports the click.
      strip->Add<Button>()->boundActions.push_back([banner = std::weak_ptr<LocalAdService::BannerState>(b)] {
        auto state = banner.lock();
        if (!state || !state->visible || state->destroyed) return;
        Log::Info("Banner " + state->unit + " pressed");
        if (state->onClicked) state->onClicked();
      });
      GameObject* badge = GameObject::Create("Badge", &strip->transform());
      PlaceAt(*badge, {0, 0}, {0, 0}, {8, 8}, {64, 38});
      badge->Add<Image>()->color = look.badge;
      Text(badge->transform(), "Text", {0.5f, 0.5f}, {0, 0}, {64, 38}, 26, look.cardText, true)->text =
          look.badgeText;
      bool test = LocalAdService::IsTestUnit(b->unit);
      // The text scales with the strip up to a cap: a height of 50 gives 21, while 100 would give
      // 42 and is held at 40.
      float fontSize = std::min(40.0f, box.h * 0.42f);
      // Being 100 narrower than the strip and shifted 30 to the right, the text starts 80 from the
      // left edge, just past the badge that ends at 72. The title sits above the middle and the
      // unit line below it.
      Label* text = Text(strip->transform(), "Text", {0.5f, 0.5f}, {30, -fontSize * 0.35f},
                         {box.w - 100, fontSize * 1.3f}, fontSize, look.bannerText, true);
      text->text = test ? look.testTitle : look.title;
      Label* unit = Text(strip->transform(), "Unit", {0.5f, 0.5f}, {30, fontSize * 0.65f},
                         {box.w - 100, fontSize * 0.9f}, fontSize * 0.6f, look.bannerText, false);
      unit->text = b->unit;
    }
  }
  if (!fullScreen_) return;
  const auto* ad = service.FullScreen();
  fullScreen_->SetActive(ad != nullptr);
  if (!ad) return;
  // An ad of the secondary network takes the test title whatever its unit is.
  if (title_)
    title_->SetText(LocalAdService::IsTestUnit(ad->unit) || ad->network == AdNetwork::Secnet ? look.testTitle
                                                                                             : look.title);
  if (detail_) detail_->SetText(FormatLine(*ad));
  if (progressBack_) progressBack_->SetActive(ad->format == AdFormat::Rewarded);
}

void AdOverlay::UpdateFullScreen() {
  LocalAdService& service = LocalAdService::Get();
  const auto* ad = service.FullScreen();
  // With no ad the labels keep their last text, which is harmless as Rebuild hides the whole card.
  if (!ad) return;
  const auto& look = service.Screen().look;
  bool closable = service.CanClose();
  if (close_) close_->SetActive(closable);
  std::string line;
  if (ad->format == AdFormat::Rewarded) {
    double left = service.SecondsOfVideoLeft();
    double length = service.Screen().rewardedSeconds;
    // The bar fills as the video runs: 12 seconds left of 30 gives 1 - 0.4 = 0.6. A zero length
    // shows a full bar instead of dividing by zero.
    if (progress_) progress_->SetFillAmount(length > 0 ? static_cast<float>(1 - left / length) : 1);
    // Rounding up keeps the count at 1 until the time is over: 4.2 seconds left reads 5. The tiny
    // subtraction stops a rounding error just above 5 from reading 6.
    line = ad->rewardEarned ? look.rewardEarned
                            : look.rewardIn + std::to_string(static_cast<int>(std::ceil(left - 1e-6)));
  } else if (!closable) {
    // Once such an ad can be closed, the line stays empty and the countdown is cleared.
    line = look.closeIn + std::to_string(static_cast<int>(std::ceil(service.SecondsUntilClosable() - 1e-6)));
  }
  // Compared first, so the label is set only when the text differs, not every frame.
  if (countdown_ && countdown_->Text() != line) countdown_->SetText(line);
}

}  // namespace ff
