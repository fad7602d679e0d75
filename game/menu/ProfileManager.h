#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/StoredValue.h"

namespace ff {

class Button;
class Image;
class InputField;
class Label;
class UIRect;

// The profile page: the player's name and avatar (stored, shown in every place of the menu that lists
// them), the player level with its progress bars, and the statistics, all written when the page starts.
// Name and avatar changes made on the page after its start are reported to the analytics sink, until the
// page is switched off once (its own object, or `page`).
class ProfileManager : public Component {
  FF_COMPONENT(ProfileManager)
 public:
  static inline StoredInt ProfileID{"ProfileID"};
  static inline StoredString ProfileName{"ProfileName", "Player"};
  // The longest name shown, in code points, when the name field sets no limit of its own.
  static constexpr int kMaxShownName = 64;

  std::vector<Ref<Image>> progressBar;
  std::vector<Ref<Image>> profileImg;
  std::vector<Ref<Button>> avatarsSprites;
  std::vector<Ref<Label>> nameTxt;
  std::vector<Ref<Label>> playerLevelTxt;
  Ref<UIRect> highlighter;
  Ref<Label> progressTxt;
  Ref<InputField> inputFeild;
  Ref<Label> winsTxt, winStreakTxt, killsTxt, storePurchasesTxt, upgradesTxt;
  // The page whose closing ends the reports, when the manager sits on another object (one that stays on
  // while the page opens and closes); empty: the manager's own object is the page.
  Ref<GameObject> page;

  // Registers "ApplyName".
  ProfileManager();

  void SetAvatar(int avatarID);
  void ApplyName();
  void SetLevelProgress();
  void SetStats();

  // What the page derives from the stored progress L.
  static constexpr int kLevelsPerPlayerLevel = 5;
  static int PlayerLevel(int progress) { return progress / kLevelsPerPlayerLevel; }
  static float BarFill(int progress) { return static_cast<float>(progress % kLevelsPerPlayerLevel) / 10.0f; }
  static std::string ProgressText(int progress) {
    return std::to_string(progress % kLevelsPerPlayerLevel * 10) + "/100";
  }

  bool ReportsToAnalytics() const { return callAnalytics; }

 protected:
  void OnStarted() override;
  void OnDisabled() override;

 private:
  bool callAnalytics = false;
};

}  // namespace ff
