/*
 * Builds the garage and daily-reward screens from the shipped content files and drives them by
 * clicks, checking labels, active objects, coins and the stored vehicle choice. The fixture
 * registers a small menu scene whose builder fills the menu, garage and rewards members, so a test
 * first sets the coins it needs, then calls Load, and only then looks at the screens. Preferences,
 * clock, log sink and reward calendar are shared by the whole process and are put back in
 * TearDown. Two plain tests at the end compare the content files with each other and with the
 * constants in code, without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/common/ContentData.h"
#include "content/readers/DailyRewardsData.h"
#include "content/readers/FrontEndData.h"
#include "content/readers/GarageData.h"
#include "content/screens/DailyRewardsScreen.h"
#include "content/screens/GarageScreen.h"
#include "content/vehicles/VehicleData.h"
#include "engine/core/Log.h"
#include "engine/os/Clock.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/menu/DailyRewardHandler.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/Player.h"
#include "game/menu/PlayerSelection.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"
#include "platform/daily_rewards/DailyRewardsPanel.h"
#include "tests/support/UiClick.h"

using namespace ff;

namespace {

// The shipped garage and daily-reward screens, built from the content files on one canvas with a menu
// manager, as the menu builds them.
class GarageScreenTest : public ::testing::Test {
 protected:
  Engine engine;
  Menu_UI_Manager* menu = nullptr;
  PlayerSelection* garage = nullptr;
  DailyRewardsScreen::Built rewards;
  int runs = 0, closes = 0;
  std::vector<std::string> errors;
  int sink = 0;

  void SetUp() override {
    Prefs::UseInMemory();
    // The daily rewards depend on the date, so the clock stands still at a known moment and the
    // local offset is zero; the result is then the same on whatever day and in whatever time zone
    // the tests run.
    Clock::Freeze(*Clock::ParseUtc("2026-12-24T08:00:00Z"));
    Clock::SetLocalOffset(0);
    sink = Log::AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors.push_back(line);
    });
    // The builder runs when the scene is loaded, not here. Until Load has been called, menu and
    // garage are null and rewards is empty.
    engine.RegisterScene(1, "Menu", [this](Engine& e) {
      const std::string ui = ContentData::Folder() + "/ui/";
      Layout layout(Theme::LoadShared(ui + "theme.json"));
      GameObject* canvas = GameObject::Create("MenuUI");
      canvas->Add<UIRect>();
      canvas->Add<Canvas>();
      menu = canvas->Add<Menu_UI_Manager>();
      const GarageData data = GarageData::Load(ContentData::Path("garage.json"));
      const auto& vehicles = VehicleData::Default();
      // The two callbacks only count, so a test can tell that driving off was asked for without a
      // level being loaded.
      garage = GarageScreen::Build(
          e, layout, ui, canvas->transform(), *menu, data, vehicles, [this] { ++runs; },
          [this] { ++closes; });
      GameObject* panel = GameObject::Create("Rewards", &canvas->transform());
      panel->Add<UIRect>()->Fill();
      rewards = DailyRewardsScreen::Build(layout, ui, panel->transform(),
                                          DailyRewardsData::Load(ContentData::Path("daily_rewards.json")),
                                          GarageScreen::Thumbnails(data, vehicles));
      menu->dailyRewardHandler = rewards.handler;
      panel->SetActive(false);
      // Both screens went through this one layout, so the binding comes once, after the second
      // build, when the controls of both exist.
      layout.BindActions();
    });
  }
  void TearDown() override {
    Log::RemoveSink(sink);
    // The calendar is a single shared instance; emptying it keeps these rewards from reaching the
    // next test.
    DailyRewardCalendar::Instance().SetRewards({});
    Clock::Reset();
    Prefs::Use(nullptr);
  }
  void Load() {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    engine.RunFrames(2);
  }
  void Click(const std::string& path) { ff::testing::Click(engine, path); }
  bool Active(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    return o && o->IsActive();
  }
  // A missing object or label gives a marker text instead of a crash, so the failed comparison
  // prints the path that was not found.
  std::string Text(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    Label* l = o ? o->Get<Label>() : nullptr;
    return l ? l->Text() : "<no label at " + path + ">";
  }
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The test is
  // strict: alphas of 255 and 128 count as one opaque pixel.
  static int OpaquePixels(const Sprite& s) {
    int n = 0;
    for (size_t i = 3; i < s.pixels.size(); i += 4) n += s.pixels[i] > 128;
    return n;
  }
};

constexpr const char* kGarage = "MenuUI/Garage";

TEST_F(GarageScreenTest, ShowsEveryGarageVehicleWithItsPictureAndOpensOnVehicleZero) {
  Load();
  // A fatal check, because the lookups below dereference what they find and would only hide the
  // logged cause.
  ASSERT_TRUE(errors.empty()) << errors.front();
  const auto& vehicles = VehicleData::Default();
  ASSERT_GE(vehicles.size(), 6u);
  ASSERT_EQ(garage->playerBtn.size(), vehicles.size());
  for (size_t i = 0; i < vehicles.size(); ++i) {
    const std::string entry = std::string(kGarage) + "/Entries/List/Entry" + std::to_string(i);
    EXPECT_EQ(Text(entry + "/Name"), vehicles[i].name);
    Image* pic = engine.FindByPath(entry + "/Picture")->Get<Image>();
    ASSERT_TRUE(pic->sprite) << i;
    // The model fills a good part of its picture, and leaves the ground clear around it.
    const int opaque = OpaquePixels(*pic->sprite);
    // Both bounds use integer arithmetic. For a picture of 256 x 256, which has 65536 pixels, the
    // opaque count must be above 10922 and below 58982.
    EXPECT_GT(opaque, pic->sprite->width * pic->sprite->height / 6) << i;
    EXPECT_LT(opaque, pic->sprite->width * pic->sprite->height * 9 / 10) << i;
    // With empty preferences only vehicle 0 is owned, so its entry is the one without a lock.
    EXPECT_EQ(Active(entry + "/Lock"), i != 0) << i;
  }
  EXPECT_TRUE(Active(std::string(kGarage) + "/Drive"));
  EXPECT_FALSE(Active(std::string(kGarage) + "/BuyButtons"));
  EXPECT_EQ(Text(std::string(kGarage) + "/ModelName"), vehicles[0].name);
  EXPECT_EQ(Text(std::string(kGarage) + "/Stats/Health/Value"), std::to_string(vehicles[0].minSpecs));
  EXPECT_EQ(Text(std::string(kGarage) + "/Stats/Upgrade/Price"), std::to_string(vehicles[0].price_upgrade));
}

TEST_F(GarageScreenTest, TheVehicleOnShowTurnsOnTheStand) {
  Load();
  GameObject* stand = engine.FindByPath(std::string(GarageScreen::kStandName) + "/Top");
  ASSERT_NE(stand, nullptr);
  // The children of the stand's top are the vehicle models, in the order of the vehicle list.
  Transform& model = stand->transform().Child(0)->gameObject().transform();
  EXPECT_TRUE(model.gameObject().IsActive());
  const Vec3 before = model.Forward();
  engine.RunSeconds(1);
  // The angle between the two headings, turned from radians into degrees. The clamp matters
  // because rounding can push the dot product just past 1, where acos gives NaN. As exactly one
  // second has run, the angle equals the speed in degrees per second, as long as that is at most
  // 180: acos would read a turn of 200 degrees as 160.
  const float turned = std::acos(std::clamp(Vec3::Dot(before, model.Forward()), -1.0f, 1.0f)) * 57.29578f;
  EXPECT_NEAR(turned, GarageData::Load(ContentData::Path("garage.json")).degreesPerSecond, 1.0f);
  // Of the first six models only the one on show may be active; the others wait on the same stand.
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(stand->transform().Child(i)->gameObject().IsActive()) << i;
}

TEST_F(GarageScreenTest, BuyingALockedVehicleWithTheControlsThenDrivingIt) {
  const VehicleData& trike = VehicleData::Default()[1];
  // Exactly the price, set before the load: the purchase must go through at equality and leave 0,
  // which also shows that the price is taken only once.
  GlobalData::Coins = trike.price_Coins;
  Load();
  Click(std::string(kGarage) + "/Entries/List/Entry1");
  EXPECT_TRUE(Active(std::string(kGarage) + "/BuyButtons"));
  EXPECT_FALSE(Active(std::string(kGarage) + "/Drive"));
  EXPECT_EQ(Text(std::string(kGarage) + "/BuyButtons/BuyCoins/Price"), std::to_string(trike.price_Coins));
  // Without an ad manager there is no video to watch.
  EXPECT_FALSE(Active(std::string(kGarage) + "/BuyButtons/WatchVideo"));
  Click(std::string(kGarage) + "/BuyButtons/BuyCoins");
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
  EXPECT_EQ(Text(std::string(kGarage) + "/Coins/Amount"), "0");
  EXPECT_TRUE(Active(std::string(kGarage) + "/Drive"));
  Click(std::string(kGarage) + "/Drive");
  // Driving does two things: it stores the chosen vehicle for the level to come and calls the run
  // callback.
  EXPECT_EQ(GlobalData::PlayerID.Get(), 1);
  EXPECT_EQ(runs, 1);
}

TEST_F(GarageScreenTest, AnUpgradeWithTooFewCoinsTellsThePlayerSo) {
  const VehicleData& raptor = VehicleData::Default()[0];
  // One coin short is the nearest amount that must be refused.
  GlobalData::Coins = raptor.price_upgrade - 1;
  Load();
  const std::string popup = std::string(kGarage) + "/NotEnoughCoins";
  EXPECT_FALSE(Active(popup));
  Click(std::string(kGarage) + "/Stats/Upgrade");
  EXPECT_TRUE(Active(popup));
  EXPECT_EQ(Text(popup + "/Message"), "Not Enough Coins");
  // A refused upgrade leaves both the coins and the health value as they were.
  EXPECT_EQ(GlobalData::Coins.Get(), raptor.price_upgrade - 1);
  EXPECT_EQ(Text(std::string(kGarage) + "/Stats/Health/Value"), std::to_string(raptor.minSpecs));
  Click(popup + "/Ok");
  EXPECT_FALSE(Active(popup));
}

TEST_F(GarageScreenTest, TheInformationCardShowsTheDinosaurOfTheVehicleOnShow) {
  Load();
  Click(std::string(kGarage) + "/Entries/List/Entry3");
  Click(std::string(kGarage) + "/Stats/About");
  const VehicleData& v = VehicleData::Default()[3];
  EXPECT_TRUE(Active(std::string(kGarage) + "/About"));
  EXPECT_EQ(Text(std::string(kGarage) + "/About/Card/Title"), v.name);
  EXPECT_EQ(Text(std::string(kGarage) + "/About/Card/Facts/Period"), v.album.period);
  EXPECT_EQ(Text(std::string(kGarage) + "/About/Card/Facts/Posture"), v.album.posture);
  // This compares the sprites themselves, not their pixels, so it holds only if Pictures hands
  // back the same sprite for the same vehicle on a later call, even with a default GarageData.
  EXPECT_EQ(engine.FindByPath(std::string(kGarage) + "/About/Card/Frame/Picture")->Get<Image>()->sprite,
            GarageScreen::Pictures(GarageData{}, VehicleData::Default())[3]);
  Click(std::string(kGarage) + "/About/Card/Close");
  EXPECT_FALSE(Active(std::string(kGarage) + "/About"));
}

TEST_F(GarageScreenTest, TheDailyPanelClaimsTodayAndPaysThroughTheMenuHandler) {
  Load();
  const DailyRewardsData d = DailyRewardsData::Load(ContentData::Path("daily_rewards.json"));
  ASSERT_EQ(d.days.size(), 7u);
  // Days four and seven, indices 3 and 6, carry no coins, as they give a vehicle instead.
  EXPECT_EQ(d.days[3].amount, 0);
  EXPECT_EQ(d.days[6].amount, 0);
  // The menu start switches the panel and the handler on.
  ASSERT_NE(rewards.handler, nullptr);
  EXPECT_TRUE(rewards.handler->IsListening());
  engine.FindByPath("MenuUI/Garage")->SetActive(false);
  engine.FindByPath("MenuUI/Rewards")->SetActive(true);
  engine.RunFrames(1);
  // With no claim stored and the clock frozen, the first day is the one on offer, so it glows and
  // Claim pays its amount.
  EXPECT_EQ(Text("MenuUI/Rewards/DailyRewards/Days/Day1/Tile/Amount"),
            std::to_string(d.days[0].amount) + "\nCoins");
  EXPECT_TRUE(Active("MenuUI/Rewards/DailyRewards/Days/Day1/Glow"));
  Click("MenuUI/Rewards/DailyRewards/Claim");
  EXPECT_EQ(GlobalData::Coins.Get(), d.days[0].amount);
  EXPECT_TRUE(Active("MenuUI/Rewards/DailyRewards/Days/Day1/Tile/Claimed"));
  // The vehicle days show the vehicle they give.
  const auto& pictures = GarageScreen::Thumbnails(GarageData{}, VehicleData::Default());
  EXPECT_EQ(engine.FindByPath("MenuUI/Rewards/DailyRewards/Days/Day4/Tile/Picture")->Get<Image>()->sprite,
            pictures[DailyRewardHandler::kDayFourVehicle]);
  EXPECT_EQ(engine.FindByPath("MenuUI/Rewards/DailyRewards/Days/Day7/Tile/Picture")->Get<Image>()->sprite,
            pictures[DailyRewardHandler::kOtherDayVehicle]);
}

TEST(GarageContent, VehiclesAndDailyRewardsAgree) {
  const auto& vehicles = VehicleData::Default();
  ASSERT_GE(vehicles.size(), 6u);
  for (const VehicleData& v : vehicles) {
    SCOPED_TRACE(v.name);
    EXPECT_GT(v.maxSpecs, v.minSpecs);
    // Upgrades move in fixed steps, and the control hides only when the value equals the maximum.
    // With a step of 10, 40 reaches 100 exactly, while 45 would go from 95 to 105 and miss it.
    EXPECT_EQ((v.maxSpecs - v.minSpecs) % Player::kUpgradeStep, 0) << "the upgrade control hides on equality";
    for (const std::string* f : {&v.album.period, &v.album.when, &v.album.where, &v.album.length,
                                 &v.album.height, &v.album.weight, &v.album.diet, &v.album.posture})
      EXPECT_FALSE(f->empty());
  }
  const DailyRewardsData d = DailyRewardsData::Load(ContentData::Path("daily_rewards.json"));
  EXPECT_TRUE(d.problems.empty());
  for (size_t i = 0; i < d.days.size(); ++i) {
    // A day with an amount pays coins; only the days with 0 name a vehicle, and that name is
    // written in the content file while the vehicle index is a constant in code. This is where the
    // two are held together.
    if (d.days[i].amount != 0) continue;
    const size_t vehicle =
        i == 3 ? DailyRewardHandler::kDayFourVehicle : DailyRewardHandler::kOtherDayVehicle;
    ASSERT_LT(vehicle, vehicles.size());
    EXPECT_EQ(d.days[i].unit, vehicles[vehicle].name) << "day " << i + 1 << " names the vehicle it gives";
  }
}

TEST(GarageContent, TheMenuCameraTurnsToTheStandWhenTheGarageOpens) {
  const FrontEndData menu = FrontEndData::Load(ContentData::Folder());
  const GarageData garage = GarageData::Load(ContentData::Path("garage.json"));
  ASSERT_TRUE(garage.problems.empty()) << garage.problems.front();
  const int view = menu.ViewOf("garagePanel");
  ASSERT_LT(view, static_cast<int>(menu.views.size()));
  // Were the garage panel to share the main view, the camera would not move when the garage opens.
  ASSERT_NE(view, menu.ViewOf("main"));
  const Vec3 at = menu.views[view].lookAt;
  const Vec3 stand = garage.standPosition;
  // Only the ground distance counts, so the camera may aim above the stand. Looking at x 4.5, z
  // 6.5 with the stand at 4, 6 is about 0.71 away and passes.
  EXPECT_LT(Vec2(at.x - stand.x, at.z - stand.z).Length(), 1.0f) << "the garage view looks past its stand";
}

}  // namespace
