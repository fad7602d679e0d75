/*
 * Builds a small profile page inside the engine and checks what its labels, pictures, bars and
 * saved preferences hold after start-up and after the player changes something. The fixture swaps
 * in an in-memory store and registers a scene builder; Load runs that builder and one frame, and
 * the checks then read the page through the raw pointers the builder filled in. Values written to
 * GlobalData or Prefs before Load play the part of an earlier session. Since a further Load builds
 * a new page and reassigns the pointers, nothing taken from the old page may be kept across it.
 */
#include "game/menu/ProfileManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/services/GA_Analytics.h"

namespace ff {
namespace {

// The profile page with three avatar buttons, the name in two places (the page and the main panel), the
// avatar in two, the player level with its bar in two, the name field and the statistics; and the analytics
// sink.
class ProfilePage : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    // The builder captures the fixture and runs again for each load of the scene, so page, profile
    // and input point at the newest objects.
    engine.RegisterScene(1, "Menu", [this](Engine&) {
      GameObject::Create("Analytics")->Add<GA_Analytics>();
      GameObject* root = GameObject::Create("MenuUI");
      root->Add<UIRect>();
      auto node = [root](const std::string& name) {
        GameObject* o = GameObject::Create(name, &root->transform());
        o->Add<UIRect>();
        return o;
      };
      auto label = [&](const std::string& name) { return node(name)->Add<Label>(); };
      page = node("ProfilePage");
      profile = page->Add<ProfileManager>();
      for (int i = 0; i < 2; ++i) {
        profile->nameTxt.push_back(label("Name" + std::to_string(i)));
        profile->profileImg.push_back(node("Avatar" + std::to_string(i))->Add<Image>());
        profile->playerLevelTxt.push_back(label("Level" + std::to_string(i)));
        Image* bar = node("Bar" + std::to_string(i))->Add<Image>();
        bar->fillMethod = FillMethod::Horizontal;
        profile->progressBar.push_back(bar);
      }
      // The position in avatarsSprites is the avatar's number, the one SetAvatar takes and
      // ProfileID stores. The picture to show is the sprite on the same button object, so button i
      // must carry portraits[i].
      for (int i = 0; i < 3; ++i) {
        GameObject* b = node("Choice" + std::to_string(i));
        b->Add<Image>()->sprite = portraits[i];
        profile->avatarsSprites.push_back(b->Add<Button>());
      }
      GameObject* frame = node("Frame");
      // The frame starts away from the origin so that a later position of (0, 0) shows that the
      // page moved it.
      frame->Get<UIRect>()->SetPosition({300, 40});
      profile->highlighter = frame->Get<UIRect>();
      profile->progressTxt = label("Progress");
      GameObject* field = node("NameField");
      input = field->Add<InputField>();
      input->characterLimit = 16;
      input->textLabel = label("FieldText");
      profile->inputFeild = input;
      profile->winsTxt = label("Wins");
      profile->winStreakTxt = label("Streak");
      profile->killsTxt = label("Kills");
      profile->storePurchasesTxt = label("Purchases");
      profile->upgradesTxt = label("Upgrades");
    });
  }
  void TearDown() override { Prefs::Use(nullptr); }

  // The extra frame lets the page finish its start-up before a test looks at it. Saved values have
  // to be in place before this call.
  void Load() {
    engine.LoadSceneNow("Menu");
    engine.RunFrames(1);
  }

  // A label that is not set gives a readable mismatch instead of a null dereference.
  std::string Text(const Ref<Label>& l) const { return l ? l->Text() : "(none)"; }

  Engine engine;
  GameObject* page = nullptr;
  ProfileManager* profile = nullptr;
  InputField* input = nullptr;
  // Three different sizes, so that a picture resized to its sprite's natural size can be told from
  // one that kept an older size.
  std::vector<std::shared_ptr<Sprite>> portraits{Sprite::Make("a0", 100, 100), Sprite::Make("a1", 120, 110),
                                                 Sprite::Make("a2", 90, 130)};
};

TEST_F(ProfilePage, AFreshInstallShowsTheDefaults) {
  Load();
  for (const auto& l : profile->nameTxt) EXPECT_EQ(Text(l), "Player");
  for (const auto& img : profile->profileImg) {
    EXPECT_EQ(img->sprite, portraits[0]);
    EXPECT_EQ(img->gameObject().Get<UIRect>()->Size(), Vec2(100, 100)) << "the picture's natural size";
  }
  // The highlighter marks a choice by becoming a child of the chosen button at local position
  // zero, so it follows the button's own place.
  EXPECT_EQ(&profile->highlighter->transform().Parent()->gameObject(),
            &profile->avatarsSprites[0]->gameObject());
  EXPECT_EQ(profile->highlighter->Position(), Vec2(0, 0));
  for (const auto& l : profile->playerLevelTxt) EXPECT_EQ(Text(l), "0");
  for (const auto& bar : profile->progressBar) EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
  EXPECT_EQ(Text(profile->progressTxt), "0/100");
  for (const auto* l : {&profile->winsTxt, &profile->winStreakTxt, &profile->killsTxt,
                        &profile->storePurchasesTxt, &profile->upgradesTxt})
    EXPECT_EQ(Text(*l), "0");
  // The fallback of -1 tells a stored 0 from an absent key: the start-up writes the default
  // avatar's number even when nothing was saved.
  EXPECT_EQ(Prefs::Current().GetInt("ProfileID", -1), 0);
}

TEST_F(ProfilePage, LevelBarAndProgressFollowTheUnlockedLevels) {
  // Five unlocked levels make one player level, and each one left over adds a tenth to the bar.
  // With 23, 23 / 5 gives level 4 and the remainder 3 gives 0.3 and 30/100; with 10 the remainder
  // is 0 and the bar starts again.
  struct Case {
    int unlocked;
    const char* level;
    float fill;
    const char* progress;
  } cases[] = {{0, "0", 0.0f, "0/100"},
               {7, "1", 0.2f, "20/100"},
               {9, "1", 0.4f, "40/100"},
               {10, "2", 0.0f, "0/100"},
               {23, "4", 0.3f, "30/100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    GlobalData::UnlockedLevels = c.unlocked;
    Load();
    for (const auto& l : profile->playerLevelTxt) EXPECT_EQ(Text(l), c.level);
    for (const auto& bar : profile->progressBar) EXPECT_FLOAT_EQ(bar->FillAmount(), c.fill);
    EXPECT_EQ(Text(profile->progressTxt), c.progress);
    EXPECT_EQ(Text(profile->winsTxt), std::to_string(c.unlocked));
  }
}

TEST_F(ProfilePage, TheLevelKeepsTheHighestProgressAfterTheSequenceWrapped) {
  GlobalData::UnlockedLevels = 6;
  // The larger of the two numbers counts. The 6 alone would give level 1, 10/100 and 6 wins; the
  // stored 23 gives level 4, 30/100 and 23 wins.
  Prefs::Current().SetInt("HighestUnlockedLevels", 23);
  Load();
  for (const auto& l : profile->playerLevelTxt) EXPECT_EQ(Text(l), "4");
  EXPECT_EQ(Text(profile->progressTxt), "30/100");
  EXPECT_EQ(Text(profile->winsTxt), "23");
}

TEST_F(ProfilePage, StatisticsComeFromTheirOwnKeys) {
  GlobalData::UnlockedLevels = 12;
  GlobalData::WinStreak_Global = 4;
  GlobalData::KillCount_Global = 3;
  GlobalData::TotalPlayerPurchased = 2;
  GlobalData::TotalUpgrades = 9;
  GlobalData::WinStreak_Local = 77;  // the task counter is not the profile's streak
  Load();
  EXPECT_EQ(Text(profile->winsTxt), "12");
  EXPECT_EQ(Text(profile->winStreakTxt), "4");
  EXPECT_EQ(Text(profile->killsTxt), "3");
  EXPECT_EQ(Text(profile->storePurchasesTxt), "2");
  EXPECT_EQ(Text(profile->upgradesTxt), "9");
}

TEST_F(ProfilePage, OnlyAnEmptyNameIsRefused) {
  std::string seventeen;
  // The letter takes two bytes in UTF-8, so the typed text has 34 bytes and the expected one 32.
  // Cutting at 16 * 2 keeps whole letters.
  for (int i = 0; i < 17; ++i) seventeen += "Ж";
  struct Case {
    std::string typed;
    std::string stored;
  } cases[] = {
      {"", "Player"},
      {" ", " "},
      {"Ana", "Ana"},
      // Other scripts, quotes, percent signs and what looks like a colour tag are a name like any other.
      {"Zoë \"Rex\" 100%", "Zoë \"Rex\" 100%"},
      {"Дино's %s", "Дино's %s"},
      {"<#ff0000>Red", "<#ff0000>Red"},
      // The limit of 16 counts characters: sixteen letters of two bytes each fit.
      {seventeen, seventeen.substr(0, 16 * 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new store for each case: a name saved by the case before would otherwise show at the load
    // and hide a refusal.
    Prefs::UseInMemory();
    Load();
    input->Focus();
    // The text goes through the field, not straight into the page, so the character limit is
    // applied before ApplyName reads it.
    input->InsertText(c.typed);
    input->EndEdit();
    profile->CallOperation("ApplyName");
    // A refused name leaves the key unwritten, while the labels go on showing the default.
    EXPECT_EQ(Prefs::Current().GetString("ProfileName", "(absent)"), c.typed.empty() ? "(absent)" : c.stored);
    for (const auto& l : profile->nameTxt) {
      EXPECT_EQ(Text(l), c.stored);
      // PlainText equal to the typed text shows that the colour tag was not taken as markup and
      // dropped.
      EXPECT_EQ(l->PlainText(), c.stored) << "shown as typed";
    }
  }
}

TEST_F(ProfilePage, AStoredNameAndAvatarShowAtTheNextStart) {
  Prefs::Current().SetString("ProfileName", "Ярослава");
  Prefs::Current().SetInt("ProfileID", 2);
  Load();
  for (const auto& l : profile->nameTxt) EXPECT_EQ(Text(l), "Ярослава");
  for (const auto& img : profile->profileImg) {
    EXPECT_EQ(img->sprite, portraits[2]);
    EXPECT_EQ(img->gameObject().Get<UIRect>()->Size(), Vec2(90, 130));
  }
  EXPECT_EQ(profile->highlighter->transform().Parent(), &profile->avatarsSprites[2]->transform());
}

TEST_F(ProfilePage, ChoosingAnAvatarShowsItEverywhereAndStoresIt) {
  Load();
  profile->SetAvatar(1);
  for (const auto& img : profile->profileImg) EXPECT_EQ(img->sprite, portraits[1]);
  EXPECT_EQ(profile->highlighter->transform().Parent(), &profile->avatarsSprites[1]->transform());
  // The scale is checked because moving the frame under another parent could change it.
  EXPECT_EQ(profile->highlighter->transform().LocalScale(), Vec3(1, 1, 1));
  EXPECT_EQ(Prefs::Current().GetInt("ProfileID", -1), 1);
  // The page has the choices 0 to 2, so 3 is out of range: neither the stored number nor the
  // pictures may change.
  profile->SetAvatar(3);  // not a choice of this page
  EXPECT_EQ(Prefs::Current().GetInt("ProfileID", -1), 1);
  for (const auto& img : profile->profileImg) EXPECT_EQ(img->sprite, portraits[1]);
}

TEST_F(ProfilePage, ChangesReportOnlyAfterStartUpAndUntilThePageIsSwitchedOff) {
  LogCapture log;
  // With an avatar already saved, the start-up has a real choice to apply, which must not count as
  // a change by the player.
  Prefs::Current().SetInt("ProfileID", 1);
  Load();
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick avatartChange"), 0) << "the start-up reports nothing";
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick nameChange"), 0);

  profile->SetAvatar(2);
  profile->ApplyName();  // an empty field reports too
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick avatartChange"), 1);
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick nameChange"), 1);

  // Switching the page off ends the reporting, and switching it on again does not bring it back.
  // The frame gives the page time to run whatever follows the switch before the counts are
  // compared again.
  page->SetActive(false);
  page->SetActive(true);
  engine.RunFrames(1);
  profile->SetAvatar(0);
  profile->ApplyName();
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick avatartChange"), 1)
      << "nothing after the page was switched off";
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick nameChange"), 1);
  EXPECT_EQ(Prefs::Current().GetInt("ProfileID", -1), 0) << "the change itself still happens";
}

}  // namespace
}  // namespace ff
