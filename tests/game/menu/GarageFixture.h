/*
 * Builds, in code, the menu scene that the garage tests run against. SetUp installs an in-memory
 * store and registers a builder under the name "Menu"; nothing is created until Load runs that
 * builder and then one frame. A test therefore changes `data`, the flags and `extra` first, calls
 * Load, and then reads the scene through the pointers the builder filled in. Load may be called
 * again within a test: it builds a new scene from the current settings and points the members at
 * the new objects, while the store keeps its values unless the test installs another.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/menu/Album.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/Player.h"
#include "game/menu/PlayerSelection.h"
#include "game/services/AdsManager_new.h"
#include "game/services/GA_Analytics.h"

namespace ff::test {

// One garage entry as the scene sets it.
struct TestEntry {
  // With these defaults a vehicle goes from 20 to 40 in two upgrades of 10, which cost 200 coins
  // together. Many expected numbers in the tests rest on them, so changing a default changes those
  // results too.
  int price_Coins = 1000;
  int price_Ads = 3;
  int price_upgrade = 100;
  int minSpecs = 20;
  int maxSpecs = 40;
};

// The menu scene with its garage: a menu manager holding the shared labels and controls, six entries (each an
// entry button with a highlight, a lock and an information card) in one container, one model per entry, the
// garage's animation controller, and optionally a sound manager, an analytics sink and an ad manager.
class GarageScene : public ::testing::Test {
 protected:
  Engine engine;
  // These pointers do not own anything. They are null until the first Load and are set anew by
  // each later one, so a copy taken before a reload must not be used after it.
  Menu_UI_Manager* menu = nullptr;
  PlayerSelection* garage = nullptr;
  std::vector<Player*> entries;
  std::vector<GameObject*> models;
  GameObject *buyButtons = nullptr, *playButton = nullptr, *upgradeBtn = nullptr, *videoButton = nullptr;
  GameObject* notEnoughCoins = nullptr;
  Label *coinsLabel = nullptr, *priceTxt = nullptr, *adsTxt = nullptr, *nameTxt = nullptr;
  Label *modelNameTxt = nullptr, *qualityTxt = nullptr;
  std::vector<Label*> stepLabels;
  Label *healthTxt = nullptr, *damageTxt = nullptr, *attackSpeedTxt = nullptr, *rangeTxt = nullptr;
  Image* albumImage = nullptr;
  Label *periodTxt = nullptr, *postureTxt = nullptr;
  Animator* anim = nullptr;
  SoundManager* sound = nullptr;
  std::vector<TestEntry> data = std::vector<TestEntry>(6);
  // The builder reads these flags when it runs, so a change takes effect at the next Load and not
  // in the scene already built.
  bool withSound = false, withSink = false, withAds = false, withGarage = true;
  bool garageClosed = false;  // the garage's object starts inactive, as its menu panel does
  // Runs at the end of the scene's build.
  std::function<void()> extra;

  static Label* MakeLabel(Transform& parent, const std::string& name) {
    GameObject* o = GameObject::Create(name, &parent);
    o->Add<UIRect>();
    return o->Add<Label>();
  }
  static GameObject* MakeObject(Transform& parent, const std::string& name) {
    return GameObject::Create(name, &parent);
  }

  void SetUp() override {
    // Comes first so that everything a test stores before Load, directly or through GlobalData,
    // lands in a store that starts empty.
    Prefs::UseInMemory();
    AudioSystem::Of(engine);
    // The lambda captures the fixture itself, not copies of its members, which is how settings
    // made after SetUp still reach the builder.
    engine.RegisterScene(1, "Menu", [this](Engine&) {
      if (withAds) GameObject::Create("Ads")->Add<AdsManager_new>();
      if (withSink) GameObject::Create("GA_Analytics")->Add<GA_Analytics>();
      if (withSound) {
        GameObject* s = GameObject::Create("Sounds");
        s->Add<AudioSource>();
        sound = s->Add<SoundManager>();
        auto clip = [](const char* n) {
          // 441 samples at 44100 per second on one channel make a clip of 10 ms, enough to have
          // something to play.
          return AudioClip::FromS16(n, 44100, 1, std::vector<int16_t>(441, 100));
        };
        sound->click_clip = clip("click");
        sound->unlock_clip = clip("unlock");
        sound->upgrade_clip = clip("upgrade");
      }
      GameObject* ui = GameObject::Create("MenuUI");
      Transform& t = ui->transform();
      menu = ui->Add<Menu_UI_Manager>();
      coinsLabel = MakeLabel(t, "Coins");
      menu->coinsTxt.push_back(coinsLabel);
      buyButtons = MakeObject(t, "BuyButtons");
      // A child of the buy controls, so it is out of sight whenever they are hidden, whatever its
      // own active flag says.
      videoButton = MakeObject(buyButtons->transform(), "WatchVideo");
      playButton = MakeObject(t, "Play");
      upgradeBtn = MakeObject(t, "Upgrade");
      menu->buyButtons = buyButtons;
      menu->playButton = playButton;
      menu->upgradeBtn = upgradeBtn;
      menu->priceTxt = priceTxt = MakeLabel(t, "Price");
      menu->adsTxt = adsTxt = MakeLabel(t, "Videos");
      menu->playerNameTxt = nameTxt = MakeLabel(t, "Name");
      menu->menuPlayerNameTxt = modelNameTxt = MakeLabel(t, "ModelName");
      menu->qualityTxt = qualityTxt = MakeLabel(t, "Quality");
      stepLabels = {MakeLabel(t, "Step0"), MakeLabel(t, "Step1")};
      for (Label* l : stepLabels) menu->upgradeFectorTxt.push_back(l);
      menu->healthTxt = healthTxt = MakeLabel(t, "Health");
      menu->damageTxt = damageTxt = MakeLabel(t, "Damage");
      menu->attackSpeedTxt = attackSpeedTxt = MakeLabel(t, "AttackSpeed");
      menu->rangeTxt = rangeTxt = MakeLabel(t, "Range");
      GameObject* card = MakeObject(t, "Card");
      card->Add<UIRect>();
      menu->albumImage = albumImage = card->Add<Image>();
      menu->periodTxt = periodTxt = MakeLabel(t, "Period");
      menu->postureTxt = postureTxt = MakeLabel(t, "Posture");

      // Leaves before any garage member is assigned, so `garage`, `anim`, `entries` and `models`
      // stay null or empty if this is the first load.
      if (!withGarage) {
        if (extra) extra();
        return;
      }
      GameObject* g = GameObject::Create("Garage");
      GameObject* container = MakeObject(g->transform(), "Entries");
      GameObject* display = MakeObject(g->transform(), "Models");
      // A second Load in the same test would otherwise append to the old lists, and index 0 would
      // still mean an object of the previous scene.
      entries.clear();
      models.clear();
      for (int i = 0; i < static_cast<int>(data.size()); ++i) {
        GameObject* b = MakeObject(container->transform(), "Entry" + std::to_string(i));
        b->Add<UIRect>();
        b->Add<Button>();
        // The highlight starts hidden and the lock starts visible, so a shown highlight or a
        // hidden lock is the garage's own doing.
        MakeObject(b->transform(), "Highlighter")->SetActive(false);
        MakeObject(b->transform(), "Lock");
        Player* p = b->Add<Player>();
        p->name = "Car " + std::to_string(i);
        p->playerID = i;
        p->price_Coins = data[i].price_Coins;
        p->price_Ads = data[i].price_Ads;
        p->price_upgrade = data[i].price_upgrade;
        p->minSpecs = data[i].minSpecs;
        p->maxSpecs = data[i].maxSpecs;
        p->quality = "Quality " + std::to_string(i);
        Album* a = b->Add<Album>();
        // The number in the name and the width (300, 301, ...) give each entry a picture of its
        // own, so a test can tell whose card is on show.
        a->playerSprite = Sprite::Make("Picture" + std::to_string(i), 300 + i, 200);
        a->period = "Period " + std::to_string(i);
        a->posture = "Posture " + std::to_string(i);
        entries.push_back(p);
        models.push_back(MakeObject(display->transform(), "Model " + std::to_string(i)));
        // Hidden at first, so a model found active was switched on by the garage.
        models.back()->SetActive(false);
      }
      anim = g->Add<Animator>();
      anim->AddState("Idle", 1);
      // The tests look for this state by name to see whether an upgrade was carried out or
      // refused.
      anim->AddState("Upgrade", 0.5f);
      garage = g->Add<PlayerSelection>();
      garage->btnContainer = &container->transform();
      garage->selectionAnim = anim;
      garage->videoButton = videoButton;
      notEnoughCoins = MakeObject(g->transform(), "NotEnoughCoins");
      notEnoughCoins->SetActive(false);
      garage->notEnoughCoins = notEnoughCoins;
      for (GameObject* m : models) garage->playerGo.emplace_back(m);
      // Done after the wiring, so a closed garage has the same references as an open one.
      if (garageClosed) g->SetActive(false);
      if (extra) extra();
    });
  }
  // Takes the test's store out of use so that its values do not reach the next test.
  void TearDown() override { Prefs::Use(nullptr); }

  // Tests look at the scene after its first frame, not straight after the build. A failed
  // assertion here ends this helper and marks the test as failed, but the test body carries on.
  void Load() {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    engine.RunFrames(1);
  }

  // Reads the object's own flag and ignores its parents. The video button can thus count as on
  // while the buy controls around it are hidden.
  static bool On(GameObject* o) { return o->IsActiveSelf(); }
  static std::string Text(Label* l) { return l->Text(); }
};

}  // namespace ff::test
