#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;
class Image;
class Label;
class Sprite;

// Runs the menu scene: the coin labels, the progress map, the daily-reward panel, the menu music, and
// one-call operations for the menu's controls. It also holds the shared labels and controls of the garage and
// of the vehicle information card, which the garage fills.
class Menu_UI_Manager : public Component {
  FF_COMPONENT(Menu_UI_Manager)
 public:
  // One location of the progress map.
  struct Map {
    Ref<Image> marker;
    Ref<Image> dotedLine;
    std::string locationName;
  };

  static inline Ref<Menu_UI_Manager> ins;

  // Development switch: every menu load adds `coins`, 2200 task coins and sets the progress to 20.
  bool testCoins = false;
  int coins = 0;
  static constexpr int kTestQuestCoins = 2200;
  static constexpr int kTestUnlockedLevels = 20;

  Ref<GameObject> buyButtons;
  Ref<GameObject> playButton;
  Ref<GameObject> upgradeBtn;
  Ref<Label> priceTxt;
  Ref<Label> adsTxt;
  Ref<Label> playerNameTxt;
  std::vector<Ref<Label>> upgradeFectorTxt;
  Ref<Label> healthTxt, damageTxt, attackSpeedTxt, rangeTxt;
  std::vector<Ref<Label>> coinsTxt;
  Ref<GameObject> dailyRewardPanel;
  // The daily-reward handler; activating its object registers it with the calendar service.
  Ref<Component> dailyRewardHandler;
  Ref<Label> mapProgressTxt;
  Ref<Label> locationTxt;
  std::shared_ptr<Sprite> lockMarker, unlockMarker;
  Color completedColor = Color::White();
  std::vector<Map> mapData;
  Ref<Image> albumImage;
  Ref<Label> periodTxt, whenTxt, whereTxt, lengthTxt, heightTxt, weightTxt, dietTxt, postureTxt;
  Ref<Label> menuPlayerNameTxt;
  Ref<Label> qualityTxt;

  // Registers the operations the menu's controls name: "UpdateCoinsTxt", "SetMap", "ShowInterstitial",
  // "ShowRewardedAd".
  Menu_UI_Manager();

  static constexpr int kLevelsPerLocation = 10;
  static constexpr int kLastLocation = 4;

  void UpdateCoinsTxt();
  void SetMap();
  void ShowUpgrade(const std::string& upgradeFector);
  void SetDayNight(int index);
  void ShowInterstitial();
  void ShowRewardedAd();
  void OpenUrl(const std::string& url);

  // The map location that a progress falls in: progress / 10, clamped to 0..4.
  static int LocationOf(int unlockedLevels);

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDisabled() override;
  void OnDestroyed() override;
};

}  // namespace ff
