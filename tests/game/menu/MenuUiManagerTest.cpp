/*
 * Checks the main menu's manager and the menu camera. MenuScene registers a scene in which the
 * manager is wired to coin labels, map markers and a daily-reward panel; a test sets progress,
 * coins and flags, calls Load, and reads what the manager's start did to them. Later calls on the
 * manager are checked through the store, the ad manager's request list, the log or a URL handler.
 * The camera tests build small scenes of their own and step frames to follow the turn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/os/UrlOpener.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/menu/MenuCamera.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/services/AdsManager_new.h"
#include "game/services/GA_Analytics.h"

using namespace ff;

namespace {

// The colour the markers are given in the scene. It differs from the completed colour, so a marker
// the manager did not recolour can be recognised.
const Color kSceneColor(0.2f, 0.4f, 0.6f, 1);
const Color kCompleted(0.1f, 0.9f, 0.3f, 1);

// A component that notes when its object was activated, to check what the menu start activates.
class Probe : public Component {
  FF_COMPONENT(Probe)
 public:
  // A count instead of a flag, so being activated twice is noticed too.
  int enables = 0;

 protected:
  void OnEnabled() override { ++enables; }
};

// The menu scene: a manager with two coin labels, five map locations, a daily-reward panel and handler that
// start inactive, and optionally a sound manager and an ad manager.
class MenuScene : public ::testing::Test {
 protected:
  Engine engine;
  Menu_UI_Manager* menu = nullptr;
  std::vector<Image*> markers;
  Label* location = nullptr;
  Label* progress = nullptr;
  std::vector<Label*> coinLabels;
  GameObject* rewardPanel = nullptr;
  Probe* handler = nullptr;
  SoundManager* sound = nullptr;
  // Both sizes differ from each other and from the markers' 10 by 10, which makes the resizing to
  // the picture visible.
  std::shared_ptr<Sprite> lockSprite = Sprite::Make("lock", 40, 50);
  std::shared_ptr<Sprite> openSprite = Sprite::Make("open", 70, 80);
  // 4410 samples at 44100 per second last a tenth of a second.
  std::shared_ptr<AudioClip> music = AudioClip::FromS16("menu", 44100, 1, std::vector<int16_t>(4410, 100));
  bool testCoins = false;
  bool withSound = false;
  bool withAds = false;

  void SetUp() override {
    Prefs::UseInMemory();
    AudioSystem::Of(engine);
    engine.RegisterScene(1, "Menu", [this](Engine&) {
      if (withAds) GameObject::Create("Ads")->Add<AdsManager_new>();
      if (withSound) {
        GameObject* s = GameObject::Create("Sounds");
        s->Add<AudioSource>();
        sound = s->Add<SoundManager>();
        sound->clipMenu = music;
      }
      GameObject* root = GameObject::Create("MenuUI");
      auto label = [&](const std::string& name) {
        GameObject* o = GameObject::Create(name, &root->transform());
        o->Add<UIRect>();
        return o->Add<Label>();
      };
      coinLabels = {label("Coins1"), label("Coins2")};
      location = label("Location");
      progress = label("Progress");
      rewardPanel = GameObject::Create("DailyRewardPanel", &root->transform());
      rewardPanel->SetActive(false);
      GameObject* h = GameObject::Create("DailyRewardHandler");
      handler = h->Add<Probe>();
      h->SetActive(false);
      // Load may run several times in one test, and the old scene's markers must not stay at the
      // front of the list.
      markers.clear();
      // The manager is added before its fields are filled in below, so its start-up work has to
      // wait until the build is over.
      menu = root->Add<Menu_UI_Manager>();
      for (int i = 0; i < 5; ++i) {
        GameObject* m = GameObject::Create("Marker" + std::to_string(i), &root->transform());
        m->Add<UIRect>()->SetSize({10, 10});
        Image* img = m->Add<Image>();
        img->color = kSceneColor;
        markers.push_back(img);
        menu->mapData.push_back({img, nullptr, "Place " + std::to_string(i)});
      }
      menu->testCoins = testCoins;
      menu->coins = 500;
      for (Label* l : coinLabels) menu->coinsTxt.push_back(l);
      menu->locationTxt = location;
      menu->mapProgressTxt = progress;
      menu->lockMarker = lockSprite;
      menu->unlockMarker = openSprite;
      menu->completedColor = kCompleted;
      menu->dailyRewardPanel = rewardPanel;
      menu->dailyRewardHandler = handler;
    });
  }
  // The store, the URL handler and the time scale are set for the whole process and not per
  // engine, so each is put back here for the tests that follow.
  void TearDown() override {
    Prefs::Use(nullptr);
    UrlOpener::SetHandler({});
    Time::SetScale(1);
  }

  void Load() {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    engine.RunFrames(1);
  }
};

// One progress value with the expected location index and text. A location spans ten levels: 17
// gives 17 / 10 = 1 and a remainder of 7, hence "(7/10)". For 57 the division gives 5, but five
// locations end at index 4, so the last one is shown and the remainder of 7 is kept.
struct MapCase {
  int unlocked;
  int location;
  std::string progress;
};

TEST_F(MenuScene, MapShowsTheLocationOfTheProgress) {
  for (const MapCase& c : {MapCase{0, 0, "(0/10)"}, MapCase{10, 1, "(0/10)"}, MapCase{17, 1, "(7/10)"},
                           MapCase{57, 4, "(7/10)"}, MapCase{49, 4, "(9/10)"}}) {
    SCOPED_TRACE("UnlockedLevels " + std::to_string(c.unlocked));
    GlobalData::UnlockedLevels = c.unlocked;
    Load();
    EXPECT_EQ(location->Text(), "Place " + std::to_string(c.location));
    EXPECT_EQ(progress->Text(), c.progress);
    // Markers before the current location are open and take the completed colour, the current one
    // is open in its scene colour, and those after it show the lock, also in their scene colour.
    for (int b = 0; b < 5; ++b) {
      SCOPED_TRACE("marker " + std::to_string(b));
      const Image* m = markers[b];
      EXPECT_EQ(m->sprite, b > c.location ? lockSprite : openSprite);
      EXPECT_EQ(m->color, b < c.location ? kCompleted : kSceneColor);
      const Sprite& s = *m->sprite;
      EXPECT_EQ(m->gameObject().Get<UIRect>()->Size(), Vec2(s.width, s.height)) << "natural size";
    }
  }
}

// The map follows the highest progress: 17 wins over the current 6, giving location 1 with seven
// levels done.
TEST_F(MenuScene, MapKeepsTheHighestProgressAfterTheSequenceWrapped) {
  GlobalData::UnlockedLevels = 6;
  Prefs::Current().SetInt("HighestUnlockedLevels", 17);
  Load();
  EXPECT_EQ(location->Text(), "Place 1");
  EXPECT_EQ(progress->Text(), "(7/10)");
}

// Progress 35 would be index 3, but this map has two locations, so index 1 is used. The scene also
// leaves the marker images, the progress label and the coin labels unset, and the start has to
// cope with that.
TEST_F(MenuScene, MapWithFewerLocationsThanTheProgressShowsTheLastOne) {
  GlobalData::UnlockedLevels = 35;
  engine.RegisterScene(2, "ShortMap", [this](Engine& /*e*/) {
    GameObject* root = GameObject::Create("MenuUI");
    location = GameObject::Create("Location", &root->transform())->Add<Label>();
    menu = root->Add<Menu_UI_Manager>();
    menu->locationTxt = location;
    menu->mapData = {{nullptr, nullptr, "First"}, {nullptr, nullptr, "Second"}};
  });
  ASSERT_TRUE(engine.LoadSceneNow("ShortMap"));
  engine.RunFrames(1);
  EXPECT_EQ(location->Text(), "Second");
}

// Each load adds 500 coins and 2200 quest coins and sets the progress to 20. Starting from 100
// coins that gives 600 and then 1100, and quest coins go from 2200 to 4400. The progress is set
// and not added to, so lowering it to 5 in between still ends at 20.
TEST_F(MenuScene, TestSwitchPaysAgainOnEveryMenuLoad) {
  testCoins = true;
  GlobalData::Coins = 100;
  GlobalData::UnlockedLevels = 3;
  Load();
  EXPECT_EQ(GlobalData::Coins.Get(), 600);
  EXPECT_EQ(GlobalData::QuestCoins.Get(), 2200);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 20);
  GlobalData::UnlockedLevels = 5;
  Load();
  EXPECT_EQ(GlobalData::Coins.Get(), 1100);
  EXPECT_EQ(GlobalData::QuestCoins.Get(), 4400);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 20);
  EXPECT_EQ(coinLabels[0]->Text(), "1100");
}

TEST_F(MenuScene, SwitchOffLeavesTheStoreAlone) {
  GlobalData::Coins = 100;
  GlobalData::UnlockedLevels = 3;
  Load();
  EXPECT_EQ(GlobalData::Coins.Get(), 100);
  EXPECT_EQ(GlobalData::QuestCoins.Get(), 0);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 3);
}

// Covers the whole start in one load with both managers present. The coin amount has seven digits
// to show that it is printed without separators.
TEST_F(MenuScene, StartRunsTimeShowsCoinsOpensDailyRewardsAndPlaysMusic) {
  withSound = true;
  withAds = true;
  GlobalData::Coins = 1234567;
  Time::SetScale(0);  // a level left the game paused
  Load();
  EXPECT_EQ(Time::Scale(), 1.0f);
  for (Label* l : coinLabels) EXPECT_EQ(l->Text(), "1234567");
  EXPECT_TRUE(rewardPanel->IsActive());
  EXPECT_TRUE(handler->gameObject().IsActive());
  // The handler is briefly active while the scene is built and is then switched off. Exactly one
  // activation is expected, so that moment must not count and the start must not switch it on
  // twice.
  EXPECT_EQ(handler->enables, 1);
  ASSERT_TRUE(sound->Source);
  EXPECT_EQ(sound->Source->clip, music);
  EXPECT_TRUE(sound->Source->IsPlaying());
  // Compares the full list, so a second ad request made by the start would fail the test as well.
  EXPECT_EQ(AdsManager_new::ins->requests, std::vector<std::string>{"ShowBanner Simple TopRight"});
}

// Neither manager exists here, so the start and both ad calls must get by without them.
TEST_F(MenuScene, RunsWithoutSoundAndAdManagers) {
  Load();
  EXPECT_FALSE(SoundManager::ins);
  menu->ShowInterstitial();
  menu->ShowRewardedAd();
  EXPECT_EQ(location->Text(), "Place 0");
}

TEST_F(MenuScene, LeavingTheMenuReportsMenuExitToTheSink) {
  Load();
  // The sink is created after the load and the capture opened after that, so the captured lines
  // stem from leaving the menu and not from opening it.
  GA_Analytics* sink = GameObject::Create("Sink")->Add<GA_Analytics>();
  LogCapture log;
  // Deactivating the manager's object is what counts as leaving; no other scene is loaded.
  menu->gameObject().SetActive(false);
  EXPECT_TRUE(log.Contains("MenuProgress menuExit"));
  EXPECT_FALSE(sink->canCall);
}

TEST_F(MenuScene, AdControlsGoThroughTheAdManager) {
  withAds = true;
  Load();
  // Drops the banner request made by the start, so the list compared below holds just the two
  // calls.
  AdsManager_new::ins->requests.clear();
  menu->ShowInterstitial();
  menu->ShowRewardedAd();
  EXPECT_EQ(AdsManager_new::ins->requests, (std::vector<std::string>{"Interstitial", "Rewarded freeCoins"}));
  EXPECT_EQ(AdsManager_new::rewardType, AdsManager_new::RewardType::freeCoins);
}

TEST_F(MenuScene, UpdateCoinsTxtShowsTheCurrentBalance) {
  Load();
  GlobalData::Coins = 42;
  menu->UpdateCoinsTxt();
  for (Label* l : coinLabels) EXPECT_EQ(l->Text(), "42");
}

// The index is stored as given, with no limit applied: even -7 comes back unchanged.
TEST_F(MenuScene, SetDayNightStoresAnyIndexUnchanged) {
  Load();
  for (int i : {0, 1, 2, -7}) {
    menu->SetDayNight(i);
    EXPECT_EQ(GlobalData::IsDayTime.Get(), i);
  }
}

TEST_F(MenuScene, OpenUrlHandsTheAddressToThePlatform) {
  std::vector<std::string> opened;
  // The handler refers to a local list, so it must not outlive this test; TearDown removes it.
  UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Load();
  menu->OpenUrl("https://example.org/park?x=1");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/park?x=1"});
}

// The first manager keeps the shared `ins` while it lives, even if another one is added. Loading
// the scene again removes it, and the new scene's manager takes the place.
TEST_F(MenuScene, ASecondManagerDoesNotReplaceTheFirstAndTheNextSceneTakesOver) {
  Load();
  // Compared before the second load and not after it, since that load replaces the object it
  // points to.
  Menu_UI_Manager* first = menu;
  EXPECT_EQ(Menu_UI_Manager::ins.get(), first);
  GameObject::Create("Another")->Add<Menu_UI_Manager>();
  engine.RunFrames(1);
  EXPECT_EQ(Menu_UI_Manager::ins.get(), first);
  Load();
  EXPECT_EQ(Menu_UI_Manager::ins.get(), menu);
  EXPECT_NE(menu, nullptr);
}

// The two views are 90 degrees apart. A frame covers a sixth of the angle, 15 degrees, which
// leaves about 75 and explains the bounds of 60 and 90. The camera takes over the view's rotation
// but not its position.
TEST(MenuCameraTest, TurnsTowardsThePresetAndKeepsItsPlace) {
  Engine engine;
  MenuCamera* cam = nullptr;
  GameObject* views[2] = {};
  engine.RegisterScene(0, "Scene", [&](Engine&) {
    for (int i = 0; i < 2; ++i) {
      views[i] = GameObject::Create("View" + std::to_string(i));
      views[i]->transform().SetLocalEuler({0, i * 90.0f, 0});
    }
    GameObject* c = GameObject::Create("Camera");
    c->transform().SetLocalPosition({1, 2, 3});
    cam = c->Add<MenuCamera>();
    cam->camPos = {&views[0]->transform(), &views[1]->transform()};
  });
  ASSERT_TRUE(engine.LoadSceneNow("Scene"));
  engine.RunFrames(1);
  Transform& t = cam->transform();
  cam->ChangePos(1);
  engine.RunFrames(1);
  const float afterOne = Quat::Angle(t.Rotation(), views[1]->transform().Rotation());
  EXPECT_GT(afterOne, 60.0f) << "one frame moves a sixth of the way";
  EXPECT_LT(afterOne, 90.0f);
  // Each frame takes a share of what is left, so the turn slows down towards its end. The test
  // therefore allows a small remaining angle instead of asking for equality.
  engine.RunFrames(120);
  EXPECT_LT(Quat::Angle(t.Rotation(), views[1]->transform().Rotation()), 0.1f);
  EXPECT_EQ(t.Position(), Vec3(1, 2, 3));
  cam->ChangePos(0);
  engine.RunFrames(1, 0.5f);  // the factor is capped at 1: a long frame lands exactly
  EXPECT_LT(Quat::Angle(t.Rotation(), views[0]->transform().Rotation()), 0.01f);
}

// The camera has no views at all, so index 3 points at nothing and the request must be ignored on
// each frame that follows.
TEST(MenuCameraTest, AViewThatDoesNotExistLeavesTheCameraStill) {
  Engine engine;
  MenuCamera* cam = nullptr;
  engine.RegisterScene(0, "Scene", [&](Engine&) {
    cam = GameObject::Create("Camera")->Add<MenuCamera>();
    // A starting angle other than zero, so a camera that jumped to the default rotation would be
    // noticed.
    cam->transform().SetLocalEuler({0, 30, 0});
  });
  ASSERT_TRUE(engine.LoadSceneNow("Scene"));
  cam->ChangePos(3);
  engine.RunFrames(3);
  EXPECT_LT(Quat::Angle(cam->transform().Rotation(), Quat::Euler(0, 30, 0)), 0.01f);
}

}  // namespace
