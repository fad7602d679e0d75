/*
 * Builds the banner once, on creation, and from then on only switches it on or off. Each frame
 * asks the current store afresh whether it is a session store, so the banner follows the store in
 * both directions without any event.
 */
#include "game/core/UnsavedProgressNotice.h"

#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"

namespace ff {

void UnsavedProgressNotice::OnCreated() {
  GameObject* canvas = GameObject::Create("UnsavedProgressCanvas", &transform());
  canvas->Add<UIRect>();
  canvas->Add<Canvas>()->sortOrder = sortOrder;

  // A slim strip along the top edge, above where screen titles start.
  GameObject* banner = GameObject::Create("UnsavedProgress", &canvas->transform());
  // Anchor and pivot are both the middle of the top edge, so position 0, 0 sets the strip flush
  // with the top and centred.
  banner->Add<UIRect>()->SetAnchor({0.5f, 0}).SetPivot({0.5f, 0}).SetPosition({0, 0}).SetSize({640, 52});
  banner->Add<Image>()->color = backColor;
  GameObject* text = GameObject::Create("Text", &banner->transform());
  text->Add<UIRect>()->Fill(16, 0, 16, 0);
  Label* label = text->Add<Label>();
  label->text = message;
  label->fontSize = 30;
  label->bold = true;
  label->color = textColor;
  banner_ = banner;
  banner->SetActive(Prefs::Current().IsSessionStore());
}

void UnsavedProgressNotice::OnFrame() {
  if (!banner_) return;
  const bool show = Prefs::Current().IsSessionStore();
  // The flag is written only when it differs, so a steady state makes no SetActive call.
  if (banner_->IsActiveSelf() != show) banner_->SetActive(show);
}

bool UnsavedProgressNotice::Showing() const {
  return banner_ && banner_->IsActive();
}

}  // namespace ff
