/*
 * Works out the level the next run plays and shows it in the menu. A refresh switches on the badge
 * of the matching grid button, switches the others off, and rebuilds the captions from saved
 * copies of their text, because writing a number into a caption removes its placeholder.
 */
#include "game/menu/NextLevelMark.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/menu/LevelManager.h"

namespace ff {

int NextLevelMark::NextLevel() const {
  const int progress = GlobalData::UnlockedLevels.Get();
  // Without a levelExists function any number counts as playable, so the stored progress is
  // returned unchanged.
  auto exists = [&](int n) { return levelExists ? levelExists(n) : true; };
  if (exists(progress)) return progress;
  return exists(0) ? 0 : -1;
}

void NextLevelMark::Refresh() {
  const int next = NextLevel();
  if (grid)
    for (int i = 0; i < static_cast<int>(grid->levelButtons.size()); ++i) {
      Button* b = grid->levelButtons[i];
      Transform* badge = b ? b->transform().ChildByName(kBadge) : nullptr;
      if (badge) badge->gameObject().SetActive(i == next);
    }
  if (templates_.size() != captions.size()) {
    // An empty caption still gets a template, which keeps templates_[i] paired with captions[i].
    templates_.clear();
    for (const Ref<Label>& l : captions) templates_.push_back(l ? l->Text() : "");
  }
  for (size_t i = 0; i < captions.size(); ++i) {
    if (!captions[i]) continue;
    std::string text = templates_[i];
    if (size_t at = text.find(kPlaceholder); at != std::string::npos)
      text.replace(at, std::string(kPlaceholder).size(), std::to_string(next + 1));
    captions[i]->SetText(text);
  }
}

}  // namespace ff
