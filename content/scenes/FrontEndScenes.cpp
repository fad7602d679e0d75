#include "content/scenes/FrontEndScenes.h"

#include "content/art/ProceduralSounds.h"
#include "content/common/ContentData.h"
#include "content/scenes/AdsSetup.h"
#include "content/scenes/LoadingBar.h"
#include "content/scenes/ParkEnvironment.h"
#include "content/scenes/RewardPopup.h"
#include "content/scenes/SceneCatalog.h"
#include "content/scenes/SettingsPanel.h"
#include "content/scenes/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/os/AppInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/ui/FillMethod.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/services/GA_Analytics.h"
#include "game/services/MetrionAnalyticsHandler.h"

namespace ff {
namespace {

GameObject* MakeCamera(const Color& clear, const Vec3& pos, const Vec3& euler) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Tags::kMainCamera);
  cam->transform().SetLocalPosition(pos);
  cam->transform().SetLocalEuler(euler);
  Camera* c = cam->Add<Camera>();
  c->clearColor = clear;
  c->isMain = true;
  return cam;
}

}  // namespace

void FrontEndScenes::BuildLoading(Engine& engine, const FrontEndData& d) {
  // The analytics handler starts here, the first scene, and lives on across every later load.
  GameObject::Create("MetrionAnalytics")->Add<MetrionAnalyticsHandler>();
  // So is the ad manager (a menu started directly makes it there).
  AdsSetup::Spawn(engine, ContentData::Path("ads.json"));
  MakeCamera(d.background, {0, 1, -10}, {0, 0, 0});
  GameObject* canvas = UiKit::Canvas("Canvas");
  Transform& root = canvas->transform();
  GameObject* bg = GameObject::Create("Background", &root);
  bg->Add<UIRect>()->Fill();
  bg->Add<Image>()->color = d.background;

  GameObject* title = UiKit::ShadowText(root, "Title", d.title, {0.5f, 0.5f}, {0, -160}, {1400, 200}, 150,
                                        d.titleColor, true);
  UiKit::PopIn(*title, 0.45f, 0.7f);
  UiKit::PopIn(root.ChildByName("TitleShadow")->gameObject(), 0.45f, 0.7f);
  UiKit::Text(root, "Subtitle", d.subtitle, {0.5f, 0.5f}, {0, -30}, {1400, 80}, 46,
              Color(d.titleColor.r, d.titleColor.g, d.titleColor.b, 0.9f));
  // A rounded track with a rounded gold bar that grows along it.
  GameObject* back = UiKit::Panel(root, "BarBack", {0.5f, 0.5f}, {0, 140}, {1000, 64}, d.barBack);
  GameObject* fill = UiKit::Panel(back->transform(), "Bar", {0, 0.5f}, {10, 0}, {44, 44}, d.barFill);
  Image* bar = fill->Get<Image>();
  bar->SetFillAmount(0);
  UiKit::Text(root, "Status", d.loadingText, {0.5f, 0.5f}, {0, 230}, {800, 70}, 40, d.titleColor);
  UiKit::Text(root, "Version", "v" + AppInfo::Version(), {1, 1}, {-30, -20}, {300, 50}, 30,
              Color(d.titleColor.r, d.titleColor.g, d.titleColor.b, 0.7f), false, TextAlign::Right);

  auto* loader = canvas->Add<LoadingBar>();
  loader->bar = bar;
  loader->growingRect = fill->Get<UIRect>();
  loader->minWidth = 44;
  loader->fullWidth = 980;
  loader->seconds = d.loadingSeconds;
  loader->sceneToLoad = "Menu";
}

void FrontEndScenes::BuildMenu(Engine& engine, const FrontEndData& d) {
  Time::SetScale(1);  // the menu always runs, whatever paused the scene before it
  GameObject::Create("GA_Analytics")->Add<GA_Analytics>();
  AdsSetup::Spawn(engine, ContentData::Path("ads.json"));
  // A little diorama behind the menu: grass, the taxi and a few trees under the chosen day or night sky.
  ParkEnvironment::Create(ParkEnvironment::Load(ContentData::Path("environment.json")), 40, 160,
                          {50, -30, 0});
  MakeCamera(d.background, {2.6f, 2.2f, -9.5f}, {4, -14, 0});

  GameObject* ground = GameObject::Create("Ground");
  ground->Add<MeshRenderer>(Mesh::Plane(120, 120, 8), Material::Lit(Color::FromBytes(124, 179, 66)));
  // Solid, so the parked taxi rests on its wheels instead of sinking out of the picture.
  ground->Add<BoxCollider>(Vec3(120, 1, 120))->SetCenter({0, -0.5f, 0});
  GameObject* road = GameObject::Create("Road");
  road->transform().SetLocalPosition({0, 0.02f, 0});
  road->Add<MeshRenderer>(Mesh::Box({6, 0.04f, 120}), Material::Lit(Color::FromBytes(240, 210, 150)));
  engine.Spawn("Vehicles/TestCar", Vec3(0, 0, 0), Quat::Euler(0, 150, 0));
  for (Vec3 p : {Vec3(-6, 0, 4), Vec3(7, 0, 9), Vec3(-9, 0, 14), Vec3(5, 0, 18)})
    engine.Spawn("Props/Tree", p, Quat());

  GameObject* canvas = UiKit::Canvas("Canvas");
  Transform& root = canvas->transform();
  GameObject* title = UiKit::ShadowText(root, "Title", d.title, {0.5f, 0.0f}, {0, 50}, {1400, 190}, 140,
                                        d.titleColor, true, 0.4f);
  UiKit::PopIn(*title, 0.45f, 0.7f);
  UiKit::PopIn(root.ChildByName("TitleShadow")->gameObject(), 0.45f, 0.7f);
  UiKit::ShadowText(root, "Subtitle", d.subtitle, {0.5f, 0.0f}, {0, 225}, {1400, 70}, 46, d.titleColor, true,
                    0.45f);

  GameObject* coins = UiKit::Panel(root, "Coins", {1, 0}, {-40, 40}, {340, 110}, d.panel);
  UiKit::Text(coins->transform(), "Text", "<#ffa000>$</color> " + std::to_string(GlobalData::Coins.Get()),
              {0.5f, 0.5f}, {0, 0}, {320, 100}, 52, d.textDark, true);

  AudioSource* sounds = UiKit::Sounds(ProceduralSounds::MenuMusic());
  Engine* e = &engine;
  GameObject* play = UiKit::MakeButton(
      root, "Play", d.playText, {0.5f, 1.0f}, {0, -110}, {560, 160}, d.accent, Color::White(),
      [e] { e->LoadScene("Gameplay"); }, sounds);
  UiKit::PopIn(*play, 0.4f, 0.5f);

  // Day and night: the current choice wears a gold frame; the sky follows it from the next scene on.
  const Color gold = Color::FromBytes(255, 202, 40);
  GameObject* dayGlow = UiKit::Panel(root, "DayHighlight", {0.0f, 1.0f}, {50, -50}, {280, 130}, gold);
  GameObject* nightGlow = UiKit::Panel(root, "NightHighlight", {0.0f, 1.0f}, {340, -50}, {280, 130}, gold);
  Ref<GameObject> dayRef(dayGlow), nightRef(nightGlow);
  auto showChoice = [dayRef, nightRef] {
    bool day = GlobalData::IsDayTime.Get() == 1;
    if (dayRef) dayRef->SetActive(day);
    if (nightRef) nightRef->SetActive(!day);
  };
  showChoice();
  UiKit::MakeButton(
      root, "Day", d.dayText, {0.0f, 1.0f}, {60, -60}, {260, 110}, d.panel, d.textDark,
      [showChoice] {
        GlobalData::IsDayTime.Set(1);
        showChoice();
      },
      sounds);
  UiKit::MakeButton(
      root, "Night", d.nightText, {0.0f, 1.0f}, {350, -60}, {260, 110}, d.textDark, d.panel,
      [showChoice] {
        GlobalData::IsDayTime.Set(0);
        showChoice();
      },
      sounds);

  // The sound player of the menu and the settings panel that adjusts it.
  auto* soundManager = sounds->gameObject().Add<SoundManager>();
  soundManager->click_clip = ProceduralSounds::Click();
  soundManager->clipMenu = ProceduralSounds::MenuMusic();
  soundManager->unlock_clip = ProceduralSounds::Unlock();
  Ref<GameObject> settings;
  try {
    const std::string ui = ContentData::Folder() + "/ui/";
    Layout layout(Theme::LoadShared(ui + "theme.json"));
    settings = SettingsPanel::Build(layout, ui);
    RewardPopup::Build(layout, ui);
    layout.BindActions();
  } catch (const LayoutError& e) {
    Log::Error(std::string("Menu: the settings panel cannot be built: ") + e.what());
  }
  UiKit::MakeButton(
      root, "Settings", "Settings", {1.0f, 1.0f}, {-60, -60}, {300, 110}, d.panel, d.textDark,
      [settings] {
        if (settings) settings->SetActive(true);
      },
      sounds);
}

}  // namespace ff
