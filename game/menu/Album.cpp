/*
 * Copies a vehicle's picture and texts into the menu manager's shared card, skipping parts the
 * card lacks and replacing what the previous vehicle left there.
 */
#include "game/menu/Album.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/menu/Menu_UI_Manager.h"

namespace ff {

void Album::OnStarted() {
  ui = Menu_UI_Manager::ins;
}

void Album::SetAlbum() {
  // A card selected before its first frame still finds the menu.
  Menu_UI_Manager* m = ui ? ui.get() : Menu_UI_Manager::ins.get();
  if (!m) return;
  if (m->albumImage) {
    m->albumImage->SetSprite(playerSprite);
    // Must follow SetSprite, because the native size comes from the sprite just set.
    m->albumImage->SetNativeSize();
  }
  auto set = [](const Ref<Label>& l, const std::string& text) {
    if (l) l->SetText(text);
  };
  set(m->periodTxt, period);
  set(m->whenTxt, when);
  set(m->whereTxt, where);
  set(m->lengthTxt, length);
  set(m->heightTxt, height);
  set(m->weightTxt, weight);
  set(m->dietTxt, diet);
  set(m->postureTxt, posture);
}

}  // namespace ff
