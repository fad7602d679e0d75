/*
 * Fills the profile page from stored values and stores the player's changes to name and avatar.
 * Starting the page uses the same ApplyName and SetAvatar that later edits use, so a flag,
 * callAnalytics, separates the initial fill from real changes. The flag goes up at the end of the
 * start and down when the page is switched off.
 */
#include "game/menu/ProfileManager.h"

#include "engine/core/Log.h"
#include "engine/scene/DisabledHook.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/services/GA_Analytics.h"

namespace ff {

ProfileManager::ProfileManager() {
  RegisterOperation("ApplyName", [this] { ApplyName(); });
}

void ProfileManager::OnStarted() {
  // A name is shown as typed: a "<#rrggbb>" in it is part of the name, not a colour.
  if (inputFeild && inputFeild->textLabel) inputFeild->textLabel->richText = false;
  ApplyName();
  SetAvatar(ProfileID.Get());
  SetLevelProgress();
  SetStats();
  // Must stay after the calls above: they run the same code as a player's edit, and raising the
  // flag earlier would report a name and avatar change at each start.
  callAnalytics = true;
  // When the page is the manager's own object, OnDisabled lowers the flag. A separate page needs a
  // hook, because closing it need not disable this component.
  if (page && page.get() != &gameObject()) {
    Ref<ProfileManager> self(this);
    page->Add<DisabledHook>()->disabled = [self] {
      if (self) self->callAnalytics = false;
    };
  }
}

void ProfileManager::OnDisabled() {
  callAnalytics = false;
}

void ProfileManager::SetAvatar(int avatarID) {
  // An unknown number or an empty slot ends here, before the pictures, the highlight or the stored
  // ProfileID are touched.
  if (avatarID < 0 || avatarID >= static_cast<int>(avatarsSprites.size()) || !avatarsSprites[avatarID]) {
    Log::Warning("ProfileManager: there is no avatar " + std::to_string(avatarID) + " among " +
                 std::to_string(avatarsSprites.size()));
    return;
  }
  Button& button = *avatarsSprites[avatarID];
  // The button's assigned image comes first, then an Image on its own object. If neither exists,
  // the profile pictures are cleared.
  Image* picture = button.targetImage ? button.targetImage.get() : button.gameObject().Get<Image>();
  for (const Ref<Image>& img : profileImg) {
    if (!img) continue;
    img->SetSprite(picture ? picture->sprite : nullptr);
    img->SetNativeSize();
  }
  if (highlighter) {
    // Moving the highlight under the chosen button makes it follow that button. Scale and position
    // are then reset so that nothing from its former place shifts or resizes it.
    highlighter->transform().SetParent(&button.transform(), false);
    highlighter->transform().SetLocalScale({1, 1, 1});
    highlighter->SetPosition({0, 0});
  }
  ProfileID = avatarID;
  if (callAnalytics && GA_Analytics::ins)
    GA_Analytics::ins->ButtonClick(GA_Analytics::EventClick::avatartChange);
}

void ProfileManager::ApplyName() {
  // An empty field keeps the stored name, which is also how the page shows that name at its start.
  if (inputFeild && !inputFeild->Text().empty()) ProfileName = inputFeild->Text();
  // A stored name longer than the field allows (written by something else than this page) is shown cut to
  // that length, as the field would have taken it; the store keeps what it holds.
  const int limit = inputFeild && inputFeild->characterLimit > 0 ? inputFeild->characterLimit : kMaxShownName;
  // If the field sets no limit, a stored name of 80 code points is shown as its first 64.
  const std::string name = InputField::FirstCodePoints(ProfileName.Get(), limit);
  for (const Ref<Label>& l : nameTxt) {
    if (!l) continue;
    l->richText = false;
    l->SetText(name);
  }
  if (callAnalytics && GA_Analytics::ins)
    GA_Analytics::ins->ButtonClick(GA_Analytics::EventClick::nameChange);
}

void ProfileManager::SetLevelProgress() {
  const int progress = GlobalData::HighestProgress();
  const std::string level = std::to_string(PlayerLevel(progress));
  for (size_t i = 0; i < playerLevelTxt.size(); ++i) {
    if (playerLevelTxt[i]) playerLevelTxt[i]->SetText(level);
    // A bar is filled along with the level label at the same index, so a bar beyond the end of
    // playerLevelTxt is not updated. Progress 7 gives level 1, a fill of 0.2 and the text
    // "20/100".
    if (i < progressBar.size() && progressBar[i]) progressBar[i]->SetFillAmount(BarFill(progress));
  }
  if (progressTxt) progressTxt->SetText(ProgressText(progress));
}

void ProfileManager::SetStats() {
  auto write = [](const Ref<Label>& l, int value) {
    if (l) l->SetText(std::to_string(value));
  };
  write(winsTxt, GlobalData::HighestProgress());
  write(winStreakTxt, GlobalData::WinStreak_Global.Get());
  write(killsTxt, GlobalData::KillCount_Global.Get());
  write(storePurchasesTxt, GlobalData::TotalPlayerPurchased.Get());
  write(upgradesTxt, GlobalData::TotalUpgrades.Get());
}

}  // namespace ff
