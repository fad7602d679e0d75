#include "content/scenes/GameplayScene.h"
#include "content/screens/DrivingControls.h"

#include <memory>

#include "content/art/ProceduralSounds.h"
#include "content/common/ParticlePresets.h"
#include "content/levels/LevelBuilder.h"
#include "content/police/PoliceCarBuilder.h"
#include "content/scenes/DirectionArrow.h"
#include "content/scenes/ParkEnvironment.h"
#include "content/screens/GuideScreens.h"
#include "content/screens/SettingsPanel.h"
#include "content/screens/UiKit.h"
#include "content/world/ParkData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/SpriteMaker.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Translations.h"
#include "engine/ui/UIClips.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/WidthFitsLabel.h"
#include "game/core/GameTags.h"
#include "game/core/SoundManager.h"
#include "game/level/GameManager.h"
#include "game/level/LevelMusic.h"
#include "game/level/PauseControl.h"
#include "game/level/QuestComplete.h"
#include "game/level/QuestFail.h"
#include "game/level/TaxiSounds.h"
#include "game/level_ui/CoinMover.h"
#include "game/level_ui/FarePopup.h"
#include "game/level_ui/GameplayLinks.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "game/level_ui/Speedometer.h"
#include "game/level_ui/UIManager.h"
#include "game/services/AnalyticsOnShow.h"
#include "game/services/GA_Analytics.h"
#include "game/services/MetrionAnalyticsHandler.h"
#include "platform/ads/BannerSafeArea.h"
#include "platform/camera_shake/CameraShake.h"
#include "platform/vehicle/CameraRig.h"

namespace ff {

namespace {

struct GameplayData {
  int gameCoins = 0, silverCoins = 0, xp = 0;
  float completionFadeSeconds = 1.2f, failureFadeSeconds = 1.2f;
  float coinSpeed = 4, coinDestroyTime = 0.9f;
  float farePopupSeconds = 1.0f, farePopupRise = 90;
  int fareBurstCoins = 24;
  std::string normalTitle = "Taxi Time!", normalText, trophyTitle = "Trophy Run!", trophyText;
  std::string bonusText = "Collect {total} coins!";
  std::string parkTemplate = "World/Park", fallbackVehicle = "Vehicles/TestCar";
  Color fallbackGroundColor = Color::FromBytes(124, 179, 66);  // the open grass laid when the park is missing
  Vec3 cameraOffset{0, 3.2f, -7.5f};
  float cameraLookHeight = 1.2f, cameraFieldOfView = 58, cameraPivotHeight = 3.0f, cameraReverseKmh = 6;
  DirectionArrow::Look arrow;
  ParkEnvironment::Sets environment;
  float fogStart = 90, fogEnd = 340;
  Vec3 sunEuler{50, -30, 0};
  std::string storePagePrefix;
};

GameplayData LoadData(const std::string& folder) {
  GameplayData d;
  DataReader r = DataReader::FromFile(folder + "/gameplay.json");
  r.Read("gameCoins", d.gameCoins);
  r.Read("silverCoins", d.silverCoins);
  r.Read("xp", d.xp);
  r.Read("completionFadeSeconds", d.completionFadeSeconds);
  r.Read("failureFadeSeconds", d.failureFadeSeconds);
  r.Read("coinSpeed", d.coinSpeed);
  r.Read("coinDestroyTime", d.coinDestroyTime);
  r.Read("farePopupSeconds", d.farePopupSeconds, FloatRange{0.1f, 10});
  r.Read("farePopupRise", d.farePopupRise, FloatRange{0, 1000});
  r.Read("fareBurstCoins", d.fareBurstCoins, IntRange{0, 256});
  for (auto [key, field] : {std::pair{"normalTitle", &d.normalTitle},
                            {"normalText", &d.normalText},
                            {"trophyTitle", &d.trophyTitle},
                            {"trophyText", &d.trophyText},
                            {"bonusText", &d.bonusText},
                            {"parkTemplate", &d.parkTemplate},
                            {"fallbackVehicle", &d.fallbackVehicle}})
    r.Read(key, *field);
  r.Read("fallbackGroundColor", d.fallbackGroundColor);
  r.Read("cameraOffset", d.cameraOffset);
  r.Read("cameraLookHeight", d.cameraLookHeight);
  r.Read("cameraPivotHeight", d.cameraPivotHeight, FloatRange{0, 50});
  r.Read("cameraFieldOfView", d.cameraFieldOfView);
  r.Read("cameraReverseKmh", d.cameraReverseKmh, FloatRange{0, 100});
  r.Read("fogStart", d.fogStart);
  r.Read("fogEnd", d.fogEnd);
  r.Read("sunEuler", d.sunEuler);
  d.environment = ParkEnvironment::Load(folder + "/environment.json");
  d.arrow = DirectionArrow::LoadLook(folder + "/guide.json");
  DataReader s = DataReader::FromFile(folder + "/settings.json");
  s.Read("storePagePrefix", d.storePagePrefix);
  return d;
}

// The values the level scene read at its last load from `folder` (read now when it has not, or when
// `reload`), so the templates it spawns read no file of their own.
std::shared_ptr<const GameplayData> LastRead(const std::string& folder, bool reload = false) {
  static std::string lastFolder;
  static std::shared_ptr<const GameplayData> last;
  if (reload || !last || lastFolder != folder) {
    last = std::make_shared<const GameplayData>(LoadData(folder));
    lastFolder = folder;
  }
  return last;
}

void BuildWorld(Engine& engine, const GameplayData& d) {
  // The sky, sun and fog come with the level scene whatever the ground is, in the stored day or night look.
  ParkEnvironment::Create(d.environment, d.fogStart, d.fogEnd, d.sunEuler);

  if (engine.HasTemplate(d.parkTemplate)) {
    engine.Spawn(d.parkTemplate);
    return;
  }
  // Without the park: open grass, so a level can still be driven.
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag(GameTags::kGround);
  ground->Add<MeshRenderer>(Mesh::Plane(640, 640, 64), Material::Lit(d.fallbackGroundColor));
  ground->Add<BoxCollider>(Vec3(640, 1, 640))->SetCenter({0, -0.5f, 0});
}

CameraRig* BuildCamera(const GameplayData& d) {
  GameObject* rigObj = GameObject::Create("CameraRig");
  auto* rig = rigObj->Add<CameraRig>();
  rig->offset = d.cameraOffset;
  rig->lookHeight = d.cameraLookHeight;
  rig->pivotHeight = d.cameraPivotHeight;
  rig->reverseLookKmh = d.cameraReverseKmh;
  GameObject* cam = GameObject::Create("Main Camera", &rigObj->transform());
  cam->SetTag(Tags::kMainCamera);
  Camera* c = cam->Add<Camera>();
  c->isMain = true;
  c->fieldOfView = d.cameraFieldOfView;
  c->farClip = 500;
  cam->Add<CameraShake>();
  // The direction arrow is the camera's first child, hidden until a delivery starts.
  DirectionArrow::Build(cam->transform(), d.arrow);
  return rig;
}

// The theme the level scene built its screens with.
std::shared_ptr<const Theme>& LastTheme() {
  static std::shared_ptr<const Theme> theme;
  return theme;
}

// The level's screens from their layout files, bound by id to the components that drive them.
void BuildScreens(const std::string& dataFolder, const GameplayData& d, CameraRig* rig, GameManager* gm,
                  const RoadNetwork* roads) {
  Ref<GameManager> gmRef(gm);
  const std::string ui = dataFolder + "/ui/";
  LastTheme() = Theme::LoadShared(ui + "theme.json");
  Layout layout(LastTheme());
  GameObject* canvas = layout.LoadCanvas(ui + "level_hud.json");
  Transform& root = canvas->transform();
  for (const char* file : {"level_instructions.json", "level_pause.json", "level_results.json"})
    layout.Load(ui + file, root);
  // The settings panel, opened from the pause panel, over everything else.
  SettingsPanel::Build(layout, ui);
  // Overlay: the ride timer over the picture and the fade image but under the level's screens, so a card
  // that opens (instructions, pause) is never cut by the timer; the fade image lies over the world but under
  // the screens, so a pause or result screen opened while the picture is covered still shows.
  GameObject* overlay = layout.LoadCanvas(ui + "level_overlay.json");
  layout.LoadCanvas(ui + "level_fade.json");

  auto* uiManager = canvas->Add<UIManager>();
  uiManager->storePagePrefix = d.storePagePrefix;
  uiManager->coinPrefab = {GameplayScene::kCoinTemplate};
  layout.Bind(uiManager->mainControls, "mainControls");
  layout.Bind(uiManager->coinTarget, "coinTarget");
  layout.Bind(uiManager->gameCoinsTxt, "gameCoinsTxt");
  layout.Bind(uiManager->winStreak, "winStreak");
  layout.Bind(uiManager->winStreakTxt, "winStreakTxt");
  layout.Bind(uiManager->bonusCurrentCoinsText, "bonusCurrentCoinsText");
  layout.Bind(uiManager->bonusBg, "bonusBg");
  layout.Bind(uiManager->instructionPanel, "instructionPanel");
  layout.Bind(uiManager->bonusInstructionPanel, "bonusInstructionPanel");
  layout.Bind(uiManager->questPausePanel, "questPausePanel");
  layout.Bind(uiManager->fadeQuestCompletePanel, "fadeQuestCompletePanel");
  layout.Bind(uiManager->fadeQuestFailPanel, "fadeQuestFailPanel");
  layout.Bind(uiManager->questCompletePanel, "questCompletePanel");
  layout.Bind(uiManager->goldenCoinsTxt, "goldenCoinsTxt");
  layout.Bind(uiManager->silverCoinsTxt, "silverCoinsTxt");
  layout.Bind(uiManager->xpTxt, "xpTxt");
  layout.Bind(uiManager->questFailPanel, "questFailPanel");
  layout.Bind(uiManager->healthStatTxt, "healthStatTxt");
  layout.Bind(uiManager->damageStatTxt, "damageStatTxt");
  layout.Bind(uiManager->attackSpeedStatTxt, "attackSpeedStatTxt");
  layout.Bind(uiManager->rangeStatTxt, "rangeStatTxt");
  layout.Bind(uiManager->statUpgradeFailGO, "statUpgradeFailGO");
  layout.Bind(uiManager->statUpgradeFailMessage, "statUpgradeFailMessage");

  // The driving controls hold an input axis while pressed.
  HoldDrivingAxes(layout);
  auto* speedometer = layout.Object("speedometer").Add<Speedometer>();
  layout.Bind(speedometer->speedTxt, "speedTxt");
  layout.Bind(speedometer->speedRing, "speedRing");
  auto* coinsFit = layout.Object("coins").Add<WidthFitsLabel>();
  coinsFit->label = uiManager->gameCoinsTxt.get();
  coinsFit->padding = 120 + 30;  // the coin and the margins beside the text
  coinsFit->minWidth = 440;
  // The coins and the win streak under them slide below a banner along the top edge; the cards and the
  // upgrade message move aside (and shrink if they must) off every banner shown with them.
  layout.Object("coins").Add<BannerSafeArea>();
  layout.Object("winStreak").Add<BannerSafeArea>();
  for (const char* id : {"instructionCard", "bonusInstructionCard", "pauseCard", "completeCard", "failCard",
                         "statUpgradeFailGO"})
    layout.Object(id).Add<BannerSafeArea>()->way = BannerSafeArea::Way::Aside;

  // The instructions name the kind of level once the level controller has made it.
  auto* links = canvas->Add<GameplayLinks>();
  links->rig = rig;
  links->fillSounds = [](TaxiSounds& s) {
    s.engineLayers = ProceduralSounds::EngineLayers();
    s.skidClip = ProceduralSounds::Skid();
    s.crashClip = ProceduralSounds::Crash();
    s.sirenClip = ProceduralSounds::Siren();
    s.coinClip = ProceduralSounds::Coin();
    s.boardingClip = ProceduralSounds::Boarding();
    s.tickClip = ProceduralSounds::TimerTick();
    s.winClip = ProceduralSounds::Win();
    s.loseClip = ProceduralSounds::Lose();
  };
  links->normalTitle = d.normalTitle;
  links->normalText = d.normalText;
  links->trophyTitle = d.trophyTitle;
  links->trophyText = d.trophyText;
  links->bonusTextFormat = d.bonusText;
  layout.Bind(links->bonusCounter, "bonusCounter");
  links->bonusCounterText = uiManager->bonusCurrentCoinsText;
  layout.Bind(links->instructionTitle, "instructionTitle");
  layout.Bind(links->instructionText, "instructionText");
  layout.Bind(links->bonusText, "bonusText");
  links->instructionTitle->SetText(d.normalTitle);
  links->instructionText->SetText(d.normalText);
  links->bonusText->SetText(d.bonusText);

  Label& upgrade = layout.Caption("upgrade");
  upgrade.translate = false;
  upgrade.SetText(
      Translations::Filled(upgrade.Text(), {{"price", std::to_string(UIManager::kUpgradePrice)}}));

  // The fade before a result screen: the dim layer fades in over the data's seconds; the hook on the fade
  // state opens the result screen when the state ends.
  auto fade = [&](const char* id, float seconds, std::shared_ptr<StateHook> hook) {
    auto* anim = layout.Object(id).Add<Animator>();
    anim->AddState("Fade", seconds).Clip(UIClips::Fade(0, 1)).Hook(std::move(hook)).ToAtEnd("Shown");
    anim->AddState("Shown", 1);
  };
  fade("fadeQuestCompletePanel", d.completionFadeSeconds, std::make_shared<QuestComplete>());
  fade("fadeQuestFailPanel", d.failureFadeSeconds, std::make_shared<QuestFail>());
  // The result fades mark a completed or failed run for analytics, with the level number the run played.
  auto levelEvent = [gmRef](void (MetrionAnalyticsHandler::*op)(int)) {
    return [gmRef, op](MetrionAnalyticsHandler& h) {
      if (gmRef && !gmRef->isTestLevel) (h.*op)(gmRef->QuestId());
    };
  };
  layout.Object("fadeQuestCompletePanel").Add<AnalyticsOnShow>()->send =
      levelEvent(&MetrionAnalyticsHandler::LevelUpEvent);
  layout.Object("fadeQuestFailPanel").Add<AnalyticsOnShow>()->send =
      levelEvent(&MetrionAnalyticsHandler::LevelFailEvent);

  auto* overlayUi = overlay->Add<Gameplay_Ui_Manager>();
  layout.Bind(overlayUi->timer_img, "timer_img");
  layout.Bind(overlayUi->fadeImg, "fadeImg");
  overlayUi->fadeImg->SetOpacity(1);  // the level opens covered; the overlay's first fade uncovers it
  // What a ride pays shows at the taxi, over the result fade that follows the last delivery.
  auto* fare = overlay->Add<FarePopup>();
  layout.Bind(fare->popup, "farePopup");
  layout.Bind(fare->fareTxt, "fareTxt");
  fare->fareFormat = fare->fareTxt->Text();
  fare->seconds = d.farePopupSeconds;
  fare->rise = d.farePopupRise;
  fare->burstCoins = d.fareBurstCoins;
  fare->burst = GameObject::Create("FareBurst")->Add<ParticleEmitter>(ParticlePresets::Named("Coins"));
  overlayUi->farePopup = fare;

  GuideScreens::Build(layout, dataFolder, *canvas, roads);

  layout.BindActions();
  // A started run is marked for analytics after the drive has begun.
  for (const char* id : {"start", "bonusStart"})
    layout.Get<Button>(id).boundActions.push_back([gmRef] {
      if (gmRef && !gmRef->isTestLevel && MetrionAnalyticsHandler::ins)
        MetrionAnalyticsHandler::ins->LevelStartEvent(gmRef->QuestId());
    });
}

}  // namespace

void GameplayScene::RegisterTemplates(Engine& engine, const std::string& dataFolder) {
  LevelBuilder::Register(engine, dataFolder + "/levels");
  PoliceCarBuilder::Register(engine, dataFolder);
  // Coins are spawned many times a level: they use what the level scene read, its theme included.
  engine.RegisterTemplate(kCoinTemplate, [dataFolder](Engine&) {
    std::shared_ptr<const GameplayData> data = LastRead(dataFolder);
    const GameplayData& d = *data;
    GameObject* coin = GameObject::Create("Coin");
    coin->Add<UIRect>()->SetSize({90, 90});
    coin->transform().SetLocalScale({0.3f, 0.3f, 1});
    Image* img = coin->Add<Image>();
    GameObject* mark = GameObject::Create("Mark", &coin->transform());
    UiKit::Place(*mark, {0.5f, 0.5f}, {0, 0}, {90, 90});
    Label* text = mark->Add<Label>();
    text->SetText(std::string(1, '$'));
    try {
      std::shared_ptr<const Theme> theme = LastTheme();
      if (!theme) theme = LastTheme() = Theme::LoadShared(dataFolder + "/ui/theme.json");
      theme->Paint(*img, "coin");
      theme->Paint(*text, "coin.flyingMark");
    } catch (const LayoutError& e) {
      Log::Error(std::string("Gameplay: ") + e.what());
    }
    auto* mover = coin->Add<CoinMover>();
    mover->speed = d.coinSpeed;
    mover->destroyTime = d.coinDestroyTime;
    return coin;
  });
}

void GameplayScene::Build(Engine& engine, const std::string& dataFolder) {
  std::shared_ptr<const GameplayData> data = LastRead(dataFolder, true);
  const GameplayData& d = *data;
  GameObject::Create("GA_Analytics")->Add<GA_Analytics>();
  BuildWorld(engine, d);
  CameraRig* rig = BuildCamera(d);

  // Sounds: effects on the sound manager's source; the music, a piece for each part of the run, on sources
  // of its own.
  GameObject* soundObj = GameObject::Create("SoundManager");
  soundObj->Add<AudioSource>();
  auto* music = soundObj->Add<LevelMusic>();
  music->clips = {ProceduralSounds::DrivingMusic(), ProceduralSounds::ChaseMusic(),
                  ProceduralSounds::ResultMusic()};
  auto* sound = soundObj->Add<SoundManager>();
  sound->click_clip = ProceduralSounds::Click();
  sound->unlock_clip = ProceduralSounds::Unlock();
  sound->upgrade_clip = ProceduralSounds::Upgrade();
  sound->clipMenu = ProceduralSounds::MenuMusic();
  sound->clip_HereWeGo = ProceduralSounds::HereWeGo();

  // The level controller. Its fields are set here, before the scene joins and it creates the level.
  GameObject* gmObj = GameObject::Create("GameManager");
  auto* gm = gmObj->Add<GameManager>();
  gmObj->Add<PauseControl>();
  gm->gameCoins = d.gameCoins;
  gm->silverCoins = d.silverCoins;
  gm->xp = d.xp;
  // The garage templates are registered from vehicles.json as "Vehicles/0", "Vehicles/1", ...
  for (int i = 0; engine.HasTemplate("Vehicles/" + std::to_string(i)); ++i)
    gm->players.push_back({"Vehicles/" + std::to_string(i)});
  if (gm->players.empty()) {
    Log::Warning("Gameplay: no garage vehicle templates; driving \"" + d.fallbackVehicle + "\"");
    gm->players.push_back({d.fallbackVehicle});
  }
  try {
    // The guidance finds its way on the park's roads, when the park is there.
    const RoadNetwork* roads = engine.HasTemplate(d.parkTemplate) ? &ParkData::DefaultNetwork() : nullptr;
    BuildScreens(dataFolder, d, rig, gm, roads);
  } catch (const LayoutError& e) {
    // The level still runs (and can be left from the automation or the window) with what was built.
    Log::Error(std::string("Gameplay: the level's screens cannot be built: ") + e.what());
  }
}

}  // namespace ff
