#include "content/scenes/GameplayScene.h"

#include <memory>

#include "content/art/ProceduralSounds.h"
#include "content/levels/LevelBuilder.h"
#include "content/police/PoliceCarBuilder.h"
#include "content/scenes/AnalyticsOnShow.h"
#include "content/scenes/GameplayLinks.h"
#include "content/scenes/ParkEnvironment.h"
#include "content/scenes/SettingsPanel.h"
#include "content/scenes/UiKit.h"
#include "content/scenes/WidthFitsLabel.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/input/AxisHoldControl.h"
#include "engine/input/AxisNames.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteMaker.h"
#include "engine/ui/UIClips.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameTags.h"
#include "game/core/SoundManager.h"
#include "game/level/GameManager.h"
#include "game/level/QuestComplete.h"
#include "game/level/QuestFail.h"
#include "game/level_ui/CoinMover.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "game/level_ui/UIManager.h"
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
  std::string normalTitle = "Taxi Time!", normalText, trophyTitle = "Trophy Run!", trophyText;
  std::string bonusTitle = "Bonus Level", bonusText = "Collect {total} coins!", startText = "Start";
  std::string completeTitle = "Level Complete!", failTitle = "Level Failed", pauseTitle = "Paused";
  std::string parkTemplate = "World/Park", fallbackVehicle = "Vehicles/TestCar";
  Vec3 cameraOffset{0, 3.2f, -7.5f};
  float cameraLookHeight = 1.2f, cameraFieldOfView = 58;
  ParkEnvironment::Sets environment;
  float fogStart = 90, fogEnd = 340;
  Vec3 sunEuler{50, -30, 0};
  std::string storePagePrefix;
  int vehicleCount = 0;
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
  for (auto [key, field] : {std::pair{"normalTitle", &d.normalTitle},
                            {"normalText", &d.normalText},
                            {"trophyTitle", &d.trophyTitle},
                            {"trophyText", &d.trophyText},
                            {"bonusTitle", &d.bonusTitle},
                            {"bonusText", &d.bonusText},
                            {"startText", &d.startText},
                            {"completeTitle", &d.completeTitle},
                            {"failTitle", &d.failTitle},
                            {"pauseTitle", &d.pauseTitle},
                            {"parkTemplate", &d.parkTemplate},
                            {"fallbackVehicle", &d.fallbackVehicle}})
    r.Read(key, *field);
  r.Read("cameraOffset", d.cameraOffset);
  r.Read("cameraLookHeight", d.cameraLookHeight);
  r.Read("cameraFieldOfView", d.cameraFieldOfView);
  r.Read("fogStart", d.fogStart);
  r.Read("fogEnd", d.fogEnd);
  r.Read("sunEuler", d.sunEuler);
  d.environment = ParkEnvironment::Load(folder + "/environment.json");
  DataReader s = DataReader::FromFile(folder + "/settings.json");
  s.Read("storePagePrefix", d.storePagePrefix);
  DataReader v = DataReader::FromFile(folder + "/vehicles.json");
  struct Entry {};
  std::vector<Entry> entries;
  v.List<Entry>("vehicles", entries, [](DataReader&, Entry&) {});
  d.vehicleCount = static_cast<int>(entries.size());
  return d;
}

const Color kCard = Color::FromBytes(255, 255, 255);  // opaque: the park must not show through a card
const Color kDark = Color::FromBytes(38, 50, 56);
const Color kTeal = Color::FromBytes(38, 166, 154);
const Color kCoral = Color::FromBytes(255, 112, 67);
const Color kGold = Color::FromBytes(255, 179, 0);
const Color kSilver = Color::FromBytes(144, 164, 174);
const Color kPurple = Color::FromBytes(126, 87, 194);
// The fade before a result screen ends at the screen's own backdrop, so the hand-over does not flicker.
const Color kResultDim = Color(0.05f, 0.07f, 0.1f, 0.6f);

using Action = std::function<void()>;

// A full-screen layer with a dim backdrop that stops touches reaching the controls below.
GameObject* Screen(Transform& canvas, const std::string& name, const Color& dim) {
  GameObject* o = GameObject::Create(name, &canvas);
  o->Add<UIRect>()->Fill();
  Image* img = o->Add<Image>();
  img->color = dim;
  img->blocksPointer = true;
  return o;
}

// A rounded card that pops in whenever its screen opens.
GameObject* Card(Transform& screen, Vec2 size, const std::string& title, const Color& titleColor) {
  GameObject* card = UiKit::Panel(screen, "Card", {0.5f, 0.5f}, {0, 0}, size, kCard);
  auto* pop = card->Add<Animator>();
  pop->useUnscaledTime = true;
  pop->AddState("Pop", 0.3f).Clip(UIClips::Pop());
  UiKit::Text(card->transform(), "Title", title, {0.5f, 0}, {0, 36}, {size.x - 80, 120}, 84, titleColor,
              true);
  return card;
}

GameObject* Btn(Transform& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                Vec2 offset, Vec2 size, const Color& color, Action onClick, AudioSource* click) {
  return UiKit::MakeButton(parent, name, caption, anchor, offset, size, color, Color::White(),
                           std::move(onClick), click);
}

// The fade before a result screen: the dim layer fades in over `seconds`; the hook on the fade state opens
// the result screen when the state ends.
GameObject* FadePanel(Transform& canvas, const std::string& name, float seconds,
                      std::shared_ptr<StateHook> hook) {
  GameObject* o = Screen(canvas, name, kResultDim);
  auto* anim = o->Add<Animator>();
  anim->AddState("Fade", seconds).Clip(UIClips::Fade(0, 1)).Hook(std::move(hook)).ToAtEnd("Shown");
  anim->AddState("Shown", 1);
  o->SetActive(false);
  return o;
}

Label* TextIn(Transform& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
              Vec2 size, float fontSize, const Color& color, bool bold = true,
              TextAlign align = TextAlign::Center) {
  return UiKit::Text(parent, name, text, anchor, offset, size, fontSize, color, bold, align)->Get<Label>();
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
  ground->Add<MeshRenderer>(Mesh::Plane(640, 640, 64), Material::Lit(Color::FromBytes(124, 179, 66)));
  ground->Add<BoxCollider>(Vec3(640, 1, 640))->SetCenter({0, -0.5f, 0});
}

CameraRig* BuildCamera(const GameplayData& d) {
  GameObject* rigObj = GameObject::Create("CameraRig");
  auto* rig = rigObj->Add<CameraRig>();
  rig->offset = d.cameraOffset;
  rig->lookHeight = d.cameraLookHeight;
  GameObject* cam = GameObject::Create("Main Camera", &rigObj->transform());
  cam->SetTag(Tags::kMainCamera);
  Camera* c = cam->Add<Camera>();
  c->isMain = true;
  c->fieldOfView = d.cameraFieldOfView;
  c->farClip = 500;
  cam->Add<CameraShake>();
  // The direction arrow is the camera's first child: a gold arrow floating ahead of the view, hidden until a
  // delivery starts.
  GameObject* arrow = GameObject::Create("Arrow", &cam->transform());
  arrow->transform().SetLocalPosition({0, 1.1f, 5.5f});
  auto gold = Material::Lit(Color::FromBytes(255, 202, 40));
  GameObject* head = GameObject::Create("Head", &arrow->transform());
  head->transform().SetLocalPosition({0, 0, 0.45f});
  head->transform().SetLocalEuler({90, 0, 0});
  head->Add<MeshRenderer>(Mesh::Cone(0.35f, 0.6f, 12), gold);
  GameObject* shaft = GameObject::Create("Shaft", &arrow->transform());
  shaft->Add<MeshRenderer>(Mesh::Box({0.18f, 0.12f, 0.7f}), gold);
  arrow->SetActive(false);
  return rig;
}

}  // namespace

void GameplayScene::RegisterTemplates(Engine& engine, const std::string& dataFolder) {
  LevelBuilder::Register(engine, dataFolder + "/levels");
  PoliceCarBuilder::Register(engine, dataFolder);
  engine.RegisterTemplate(kCoinTemplate, [dataFolder](Engine&) {
    GameplayData d = LoadData(dataFolder);
    GameObject* coin = GameObject::Create("Coin");
    coin->Add<UIRect>()->SetSize({90, 90});
    coin->transform().SetLocalScale({0.3f, 0.3f, 1});
    Image* img = coin->Add<Image>();
    img->sprite = UiKit::CircleSprite();
    img->color = kGold;
    GameObject* mark = UiKit::Text(coin->transform(), "Mark", "$", {0.5f, 0.5f}, {0, 0}, {90, 90}, 60,
                                   Color::FromBytes(255, 248, 225), true);
    (void)mark;
    auto* mover = coin->Add<CoinMover>();
    mover->speed = d.coinSpeed;
    mover->destroyTime = d.coinDestroyTime;
    return coin;
  });
}

void GameplayScene::Build(Engine& engine, const std::string& dataFolder) {
  GameplayData d = LoadData(dataFolder);
  GameObject::Create("GA_Analytics")->Add<GA_Analytics>();
  BuildWorld(engine, d);
  CameraRig* rig = BuildCamera(d);

  // Sounds: the level's music on its own source, effects over it.
  GameObject* soundObj = GameObject::Create("SoundManager");
  AudioSource* source = soundObj->Add<AudioSource>();
  source->clip = ProceduralSounds::MenuMusic();
  source->loop = true;
  source->playOnStart = true;
  auto* sound = soundObj->Add<SoundManager>();
  sound->click_clip = ProceduralSounds::Click();
  sound->unlock_clip = ProceduralSounds::Unlock();
  sound->upgrade_clip = ProceduralSounds::Upgrade();
  sound->clipMenu = ProceduralSounds::MenuMusic();
  sound->clip_HereWeGo = ProceduralSounds::HereWeGo();

  // The level controller. Its fields are set here, before the scene joins and it creates the level.
  GameObject* gmObj = GameObject::Create("GameManager");
  auto* gm = gmObj->Add<GameManager>();
  gm->gameCoins = d.gameCoins;
  gm->silverCoins = d.silverCoins;
  gm->xp = d.xp;
  for (int i = 0; i < d.vehicleCount; ++i)
    if (engine.HasTemplate("Vehicles/" + std::to_string(i)))
      gm->players.push_back({"Vehicles/" + std::to_string(i)});
  if (gm->players.empty()) {
    Log::Warning("Gameplay: no garage vehicle templates; driving \"" + d.fallbackVehicle + "\"");
    gm->players.push_back({d.fallbackVehicle});
  }
  Ref<GameManager> gmRef(gm);
  auto call = [gmRef](void (GameManager::*op)()) -> Action {
    return [gmRef, op] {
      if (gmRef) (gmRef.get()->*op)();
    };
  };

  GameObject* canvas = UiKit::Canvas("LevelUI", 3);
  Transform& root = canvas->transform();
  auto* ui = canvas->Add<UIManager>();
  Ref<UIManager> uiRef(ui);
  ui->storePagePrefix = d.storePagePrefix;
  ui->coinPrefab = {kCoinTemplate};
  Ref<SoundManager> soundRef(sound);
  auto clicked = [soundRef](Action a) -> Action {
    return [soundRef, a] {
      if (soundRef) soundRef->PlaySFX(soundRef->click_clip);
      if (a) a();
    };
  };

  // Driving controls.
  GameObject* controls = GameObject::Create("MainControls", &root);
  controls->Add<UIRect>()->Fill();
  UiKit::FadeIn(*controls);  // on the start of play and on every resume
  ui->mainControls = controls;
  Transform& hud = controls->transform();
  Color ctl = Color(kTeal.r, kTeal.g, kTeal.b, 0.88f);
  auto hold = [&](const std::string& name, const std::string& caption, Vec2 anchor, Vec2 offset,
                  const char* axis, float value, const Color& color) {
    GameObject* b = Btn(hud, name, caption, anchor, offset, {190, 190}, color, nullptr, nullptr);
    b->Get<Image>()->sprite = UiKit::CircleSprite();
    b->Add<AxisHoldControl>(axis, value);
  };
  hold("SteerLeft", "\u25C0", {0, 1}, {50, -50}, AxisNames::kHorizontal, -1, ctl);
  hold("SteerRight", "\u25B6", {0, 1}, {270, -50}, AxisNames::kHorizontal, 1, ctl);
  hold("Brake", "\u25BC", {1, 1}, {-270, -50}, AxisNames::kVertical, -1,
       Color(kCoral.r, kCoral.g, kCoral.b, 0.88f));
  hold("Accelerate", "\u25B2", {1, 1}, {-50, -50}, AxisNames::kVertical, 1, ctl);
  Btn(hud, "Pause", "II", {0, 0}, {40, 40}, {130, 130}, kDark, clicked(call(&GameManager::QuestPause)),
      nullptr);

  // The balance: a gold coin and the text beside it; the pill grows to the left as the balance gains digits.
  GameObject* coins = UiKit::Panel(hud, "Coins", {1, 0}, {-40, 36}, {440, 116}, kCard);
  GameObject* coinIcon = UiKit::Panel(coins->transform(), "CoinIcon", {0, 0.5f}, {18, 0}, {84, 84}, kGold);
  coinIcon->Get<Image>()->sprite = UiKit::CircleSprite();
  TextIn(coinIcon->transform(), "Mark", "$", {0.5f, 0.5f}, {0, 0}, {84, 84}, 52,
         Color::FromBytes(255, 248, 225));
  ui->coinTarget = &coinIcon->transform();
  ui->gameCoinsTxt = TextIn(coins->transform(), "Text", "earned $0", {0, 0.5f}, {120, 0}, {300, 104}, 48,
                            kDark, true, TextAlign::Left);
  auto* coinsFit = coins->Add<WidthFitsLabel>();
  coinsFit->label = ui->gameCoinsTxt.get();
  coinsFit->padding = 120 + 30;
  coinsFit->minWidth = 440;
  coins->Add<BannerSafeArea>();  // slides below a banner along the top edge
  GameObject* streak = UiKit::Panel(hud, "WinStreak", {1, 0}, {-40, 168}, {440, 96}, kPurple);
  UiKit::PopIn(*streak, 0.35f, 0.5f);
  streak->Add<BannerSafeArea>();
  ui->winStreak = streak;
  ui->winStreakTxt = TextIn(streak->transform(), "Text", "Win Streak : 0", {0.5f, 0.5f}, {0, 0}, {420, 90},
                            44, Color::White());
  GameObject* bonusCounter = UiKit::Panel(hud, "BonusCounter", {0.5f, 0}, {0, 36}, {360, 116}, kCard);
  GameObject* bonusIcon =
      UiKit::Panel(bonusCounter->transform(), "CoinIcon", {0, 0.5f}, {18, 0}, {84, 84}, kGold);
  bonusIcon->Get<Image>()->sprite = UiKit::CircleSprite();
  TextIn(bonusIcon->transform(), "Mark", "$", {0.5f, 0.5f}, {0, 0}, {84, 84}, 52,
         Color::FromBytes(255, 248, 225));
  ui->bonusCurrentCoinsText =
      TextIn(bonusCounter->transform(), "Text", "0/0", {0, 0.5f}, {110, 0}, {236, 104}, 56, kGold);
  UiKit::PopIn(*bonusCounter, 0.35f, 0.5f);
  bonusCounter->SetActive(false);

  // Instructions (normal and bonus). Start dismisses them and begins the drive.
  GameObject* bonusBg = Screen(root, "BonusBg", Color(1.0f, 0.82f, 0.3f, 0.28f));  // a warm glow, not a dim
  bonusBg->SetActive(false);
  ui->bonusBg = bonusBg;
  GameObject* instructions = Screen(root, "InstructionPanel", Color(0, 0, 0, 0.35f));
  GameObject* bonusInstructions = Screen(root, "BonusInstructionPanel", Color(0, 0, 0, 0.08f));
  UiKit::FadeIn(*instructions);
  UiKit::FadeIn(*bonusInstructions);
  ui->instructionPanel = instructions;
  ui->bonusInstructionPanel = bonusInstructions;
  Ref<GameObject> instRef(instructions), bonusRef(bonusInstructions), bonusBgRef(bonusBg);
  Action start = clicked([gmRef, instRef, bonusRef, bonusBgRef] {
    for (const Ref<GameObject>& o : {instRef, bonusRef, bonusBgRef})
      if (o) o->SetActive(false);
    if (gmRef) gmRef->EnableEnemies();
    if (gmRef && !gmRef->isTestLevel && MetrionAnalyticsHandler::ins)
      MetrionAnalyticsHandler::ins->LevelStartEvent(gmRef->QuestId());
  });
  auto* links = canvas->Add<GameplayLinks>();
  links->rig = rig;
  links->normalTitle = d.normalTitle;
  links->normalText = d.normalText;
  links->trophyTitle = d.trophyTitle;
  links->trophyText = d.trophyText;
  links->bonusTextFormat = d.bonusText;
  links->bonusCounter = bonusCounter;
  links->bonusCounterText = ui->bonusCurrentCoinsText;
  {
    GameObject* card = Card(instructions->transform(), {1200, 640}, d.normalTitle, kTeal);
    links->instructionTitle = card->transform().ChildByName("Title")->gameObject().Get<Label>();
    Label* text =
        TextIn(card->transform(), "Text", d.normalText, {0.5f, 0}, {0, 190}, {1040, 240}, 46, kDark, false);
    text->wrap = true;
    links->instructionText = text;
    Btn(card->transform(), "Start", d.startText, {0.5f, 1}, {0, -50}, {420, 130}, kCoral, start, nullptr);
    instructions->SetActive(false);
  }
  {
    GameObject* card =
        Card(bonusInstructions->transform(), {1200, 640}, d.bonusTitle, Color::FromBytes(245, 150, 0));
    Label* text =
        TextIn(card->transform(), "Text", d.bonusText, {0.5f, 0}, {0, 190}, {1040, 240}, 50, kDark, false);
    text->wrap = true;
    links->bonusText = text;
    Btn(card->transform(), "Start", d.startText, {0.5f, 1}, {0, -50}, {420, 130}, kCoral, start, nullptr);
    bonusInstructions->SetActive(false);
  }

  // Pause.
  GameObject* settings = nullptr;
  {
    GameObject* pause = Screen(root, "PausePanel", Color(0, 0, 0, 0.5f));
    UiKit::FadeIn(*pause, 0.15f);
    ui->questPausePanel = pause;
    GameObject* card = Card(pause->transform(), {900, 700}, d.pauseTitle, kDark);
    Btn(card->transform(), "Resume", "Resume", {0.5f, 0}, {0, 200}, {560, 130}, kTeal,
        clicked(call(&GameManager::QuestResume)), nullptr);
    Btn(card->transform(), "Settings", "Settings", {0.5f, 0}, {0, 360}, {560, 130}, kPurple, nullptr,
        nullptr);
    Btn(card->transform(), "Home", "Home", {0.5f, 0}, {0, 520}, {560, 130}, kCoral,
        clicked(call(&GameManager::Home)), nullptr);
    pause->SetActive(false);
  }

  // Result fades and screens.
  ui->fadeQuestCompletePanel =
      FadePanel(root, "FadeQuestComplete", d.completionFadeSeconds, std::make_shared<QuestComplete>());
  ui->fadeQuestFailPanel =
      FadePanel(root, "FadeQuestFail", d.failureFadeSeconds, std::make_shared<QuestFail>());
  // The result fades mark a completed or failed run for analytics, with the level number the run played.
  auto levelEvent = [gmRef](void (MetrionAnalyticsHandler::*op)(int)) {
    return [gmRef, op](MetrionAnalyticsHandler& h) {
      if (gmRef && !gmRef->isTestLevel) (h.*op)(gmRef->QuestId());
    };
  };
  ui->fadeQuestCompletePanel->Add<AnalyticsOnShow>()->send =
      levelEvent(&MetrionAnalyticsHandler::LevelUpEvent);
  ui->fadeQuestFailPanel->Add<AnalyticsOnShow>()->send = levelEvent(&MetrionAnalyticsHandler::LevelFailEvent);
  {
    GameObject* done = Screen(root, "QuestCompletePanel", kResultDim);
    ui->questCompletePanel = done;
    GameObject* card = Card(done->transform(), {1100, 820}, d.completeTitle, kTeal);
    Transform& c = card->transform();
    auto row = [&](const std::string& name, const std::string& caption, const Color& color, float y) {
      GameObject* icon = UiKit::Panel(c, name + "Icon", {0, 0}, {200, y + 10}, {80, 80}, color);
      icon->Get<Image>()->sprite = UiKit::CircleSprite();
      TextIn(c, name + "Caption", caption, {0, 0}, {310, y}, {360, 100}, 48, kDark, true, TextAlign::Left);
      return TextIn(c, name + "Amount", "0", {0, 0}, {640, y}, {280, 100}, 60, color, true, TextAlign::Right);
    };
    ui->goldenCoinsTxt = row("Golden", "Coins", kGold, 190);
    ui->silverCoinsTxt = row("Silver", "Silver", kSilver, 310);
    ui->xpTxt = row("Xp", "XP", kPurple, 430);
    Btn(c, "Next", "Next", {0.5f, 1}, {230, -50}, {400, 130}, kCoral, clicked(call(&GameManager::Next)),
        nullptr);
    Btn(c, "Home", "Home", {0.5f, 1}, {-230, -50}, {400, 130}, kDark, clicked(call(&GameManager::Home)),
        nullptr);
    done->SetActive(false);
  }
  {
    GameObject* fail = Screen(root, "QuestFailPanel", kResultDim);
    ui->questFailPanel = fail;
    GameObject* card = Card(fail->transform(), {1400, 820}, d.failTitle, kCoral);
    Transform& c = card->transform();
    const char* names[] = {"Health", "Damage", "Attack Speed", "Range"};
    Ref<Label>* fields[] = {&ui->healthStatTxt, &ui->damageStatTxt, &ui->attackSpeedStatTxt,
                            &ui->rangeStatTxt};
    for (int i = 0; i < 4; ++i) {
      float x = 120.0f + (i % 2) * 600.0f, y = 180.0f + (i / 2) * 130.0f;
      GameObject* box = UiKit::Panel(c, std::string("Stat") + std::to_string(i), {0, 0}, {x, y}, {560, 110},
                                     Color::FromBytes(236, 239, 241));
      TextIn(box->transform(), "Caption", names[i], {0, 0.5f}, {30, 0}, {340, 100}, 42, kDark, true,
             TextAlign::Left);
      *fields[i] = TextIn(box->transform(), "Value", "40", {1, 0.5f}, {-30, 0}, {160, 100}, 52, kTeal, true,
                          TextAlign::Right);
    }
    Btn(c, "Upgrade", "Upgrade  $" + std::to_string(UIManager::kUpgradePrice), {0.5f, 0}, {0, 460},
        {620, 130}, kPurple, clicked([uiRef] {
          if (uiRef) uiRef->UpgradePlayer();
        }),
        nullptr);
    Btn(c, "Retry", "Retry", {0.5f, 1}, {0, -50}, {360, 130}, kCoral, clicked(call(&GameManager::Next)),
        nullptr);
    Btn(c, "Home", "Home", {0.5f, 1}, {-420, -50}, {360, 130}, kDark, clicked(call(&GameManager::Home)),
        nullptr);
    Btn(c, "Rate", "Rate Us", {0.5f, 1}, {420, -50}, {360, 130}, kGold, clicked([uiRef] {
          if (uiRef) uiRef->RateUs();
        }),
        nullptr);
    // The refusal pop-up sits over the failure card.
    GameObject* popup =
        UiKit::Panel(fail->transform(), "StatUpgradeFail", {0.5f, 0.5f}, {0, 0}, {900, 420}, kDark);
    auto* popAnim = popup->Add<Animator>();
    popAnim->useUnscaledTime = true;
    popAnim->AddState("Pop", 0.3f).Clip(UIClips::Pop());
    ui->statUpgradeFailGO = popup;
    ui->statUpgradeFailMessage =
        TextIn(popup->transform(), "Message", "", {0.5f, 0}, {0, 60}, {820, 170}, 52, Color::White());
    ui->statUpgradeFailMessage->wrap =
        true;  // "You are maximum upgraded!!!" is wider than one line at this size
    Ref<GameObject> popRef(popup);
    Btn(popup->transform(), "Ok", "OK", {0.5f, 1}, {0, -40}, {300, 120}, kTeal, clicked([popRef] {
          if (popRef) popRef->SetActive(false);
        }),
        nullptr);
    popup->SetActive(false);
    fail->SetActive(false);
  }

  // The settings panel, opened from the pause panel, over everything else.
  GameObject* settingsCanvas = UiKit::Canvas("SettingsUI", 4);
  settings = SettingsPanel::Build(settingsCanvas->transform());
  Ref<GameObject> settingsRef(settings);
  if (Transform* b = root.ChildByName("PausePanel/Card/Settings"))
    b->gameObject().Get<Button>()->boundActions.push_back(clicked([settingsRef] {
      if (settingsRef) settingsRef->SetActive(true);
    }));

  // Overlay: the ride timer over the picture and the fade image but under the level's screens, so a card
  // that opens (instructions, pause) is never cut by the timer; the fade image lies over the world but under
  // the screens, so a pause or result screen opened while the picture is covered still shows.
  GameObject* overlay = UiKit::Canvas("Overlay", 2);
  auto* overlayUi = overlay->Add<Gameplay_Ui_Manager>();
  GameObject* timer = UiKit::Panel(overlay->transform(), "Timer", {0.5f, 0}, {0, 180}, {190, 190}, kDark);
  timer->Get<Image>()->sprite = UiKit::CircleSprite();
  TextIn(timer->transform(), "Seconds", "0", {0.5f, 0.5f}, {0, 0}, {170, 120}, 72, Color::White());
  GameObject* ring = GameObject::Create("Filler", &timer->transform());
  ring->Add<UIRect>()->Fill(-12, -12, -12, -12);
  Image* ringImg = ring->Add<Image>();
  ringImg->sprite = SpriteMaker::Ring("ui-timer-ring", 128, 14);
  ringImg->color = kGold;
  ringImg->fillMethod = FillMethod::Radial;
  overlayUi->timer_img = timer->Get<Image>();
  UiKit::PopIn(*timer, 0.35f, 0.4f);  // each ride's timer pops up as the ride starts
  timer->SetActive(false);
  GameObject* fadeCanvas = UiKit::Canvas("Fade", 1);
  GameObject* fade = GameObject::Create("FadeImage", &fadeCanvas->transform());
  fade->Add<UIRect>()->Fill();
  Image* fadeImg = fade->Add<Image>();
  fadeImg->color = Color::FromBytes(10, 14, 20);
  fadeImg->SetOpacity(1);  // the level opens covered; the overlay's first fade uncovers it
  overlayUi->fadeImg = fadeImg;
}

}  // namespace ff
