/*
 * Builds the menu scene: a park backdrop with dinosaurs, a taxi and a camera with several views,
 * then the screens from their layout files, wired to the managers that run them. Build makes the
 * backdrop and the sounds first and passes the camera on to the panels. The level button template
 * is registered before the screens, because the level grid is given its name. A LayoutError from
 * the theme or the screens leads to a single Play button instead. Button handlers hold Refs or
 * copied values, since they run long after the builders' locals are gone.
 */
#include "content/scenes/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/art/BackgroundPainter.h"
#include "content/art/MenuArt.h"
#include "content/art/ProceduralSounds.h"
#include "content/common/ContentData.h"
#include "content/readers/DailyRewardsData.h"
#include "content/readers/FrontEndData.h"
#include "content/readers/GarageData.h"
#include "content/scenes/AdsSetup.h"
#include "content/scenes/FrontEndScenes.h"
#include "content/scenes/ParkEnvironment.h"
#include "content/screens/DailyRewardsScreen.h"
#include "content/screens/GarageScreen.h"
#include "content/screens/ProfileScreen.h"
#include "content/screens/RewardPopup.h"
#include "content/screens/SettingsPanel.h"
#include "content/screens/TasksScreen.h"
#include "content/screens/UiKit.h"
#include "content/vehicles/VehicleData.h"
#include "content/world/DinosaurMaker.h"
#include "content/world/ParkBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontFitsWidth.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SwapWhileOpen.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/menu/DailyRewardHandler.h"
#include "game/menu/LevelManager.h"
#include "game/menu/MenuCamera.h"
#include "game/menu/MenuPanels.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/NextLevelMark.h"
#include "game/services/GA_Analytics.h"
#include "game/services/MetrionAnalyticsHandler.h"

namespace ff {

namespace {

// The map layout is asked for marker, path and markerName widgets numbered 0 to 4, even when the
// data names fewer places, so raising this needs new widgets in the layout too.
constexpr int kMapLocations = 5;
// The road on the map starts at the park's entrance, at the left edge.
constexpr Vec2 kMapEntrance{0.0f, 0.9f};
constexpr float kMapPictureScale = 0.5f;  // the map picture is painted at half size and stretched
constexpr const char* kTaxi = "Vehicles/TestCar";

// Returns the camera component so that BuildScreens can hand it to the panels. The park and the
// taxi are left out when their templates are not registered; the camera and its views are made
// either way.
MenuCamera* BuildBackdrop(Engine& engine, const FrontEndData& d) {
  ParkEnvironment::Create(ParkEnvironment::Load(ContentData::Path("environment.json")), 70, 320,
                          {48, -35, 0});
  if (engine.HasTemplate(ParkBuilder::kTemplate)) engine.Spawn(ParkBuilder::kTemplate);
  GameObject* dinos = GameObject::Create("MenuDinosaurs");
  // Each dinosaur gets the next seed (11, 12, 13...), so neighbours differ while the same data
  // gives the same seeds at every visit.
  unsigned seed = 11;
  for (const FrontEndData::Dinosaur& dino : d.dinosaurs) {
    GameObject* o = DinosaurMaker::Make(dino.species, dino.skin, &dinos->transform(), dino.roam, seed++);
    o->transform().SetLocalPosition(dino.position);
    o->transform().SetLocalEuler({0, dino.yaw, 0});
    o->transform().SetLocalScale({dino.scale, dino.scale, dino.scale});
  }

  if (engine.HasTemplate(kTaxi)) engine.Spawn(kTaxi, d.taxiPosition, Quat::Euler(0, d.taxiYaw, 0));

  GameObject* views = GameObject::Create("CameraViews");
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Tags::kMainCamera);
  cam->transform().SetLocalPosition(d.cameraPosition);
  Camera* c = cam->Add<Camera>();
  c->isMain = true;
  c->fieldOfView = d.cameraFieldOfView;
  c->farClip = 600;
  auto* menuCamera = cam->Add<MenuCamera>();
  // One empty object per view, all at the camera's own position, so views differ only in rotation.
  // They are added in data order, which makes an index into camPos the same as an index into
  // d.views.
  for (size_t i = 0; i < d.views.size(); ++i) {
    GameObject* v = GameObject::Create("View" + std::to_string(i), &views->transform());
    v->transform().SetLocalPosition(d.cameraPosition);
    Vec3 dir = d.views[i].lookAt - d.cameraPosition;
    // A target on the camera itself gives no direction to look along, so such a view keeps its
    // default rotation but still takes its place in camPos, and the later indices do not shift.
    if (dir.Length() > 0.01f) v->transform().SetLocalRotation(Quat::LookRotation(dir));
    menuCamera->camPos.push_back(&v->transform());
  }
  // The scene opens already turned to view 0. With no views in the data the camera keeps its
  // default rotation.
  if (!menuCamera->camPos.empty()) cam->transform().SetLocalRotation(menuCamera->camPos[0]->LocalRotation());
  return menuCamera;
}

// The level button copied into the grid: the button with its number label (first child), the lock sign
// (second child, shown until the level opens) and the badge of the level the next run plays.
void RegisterLevelButton(Engine& engine, std::shared_ptr<const Theme> theme) {
  // Made once and captured by the template, so all level buttons share one padlock picture. The
  // captured pointers keep it and the theme alive for as long as the template is registered.
  std::shared_ptr<Sprite> padlock = MenuArt::Padlock("Padlock", 64);
  engine.RegisterTemplate(MenuScene::kLevelButton, [theme, padlock](Engine&) {
    GameObject* b = GameObject::Create("LevelButton");
    b->Add<UIRect>()->SetSize({226, 162});
    theme->Paint(*b->Add<Image>(), "level.tile");
    b->Add<Button>();
    GameObject* number = GameObject::Create("Number", &b->transform());
    number->Add<UIRect>()->Fill(0, 18, 0, 40);
    theme->Paint(*number->Add<Label>(), "level.number");
    number->Add<FontFitsWidth>();  // "Level 12" is longer in some languages
    GameObject* lock = GameObject::Create("Lock", &b->transform());
    lock->Add<UIRect>()->SetAnchor({0.5f, 1}).SetPivot({0.5f, 1}).SetPosition({0, -14}).SetSize({44, 44});
    Image* lockImg = lock->Add<Image>();
    theme->Paint(*lockImg, "level.lock");
    // Set after the theme's style, so the padlock is the picture the image ends up with.
    lockImg->sprite = padlock;
    // The name comes from NextLevelMark, so the button and that component agree on what the badge
    // is called.
    GameObject* badge = GameObject::Create(NextLevelMark::kBadge, &b->transform());
    badge->Add<UIRect>()
        ->SetAnchor({0.5f, 1})
        .SetPivot({0.5f, 0.5f})
        .SetPosition({0, -22})
        .SetSize({150, 48});
    theme->Paint(*badge->Add<Image>(), "level.badge");
    GameObject* badgeText = GameObject::Create("Text", &badge->transform());
    badgeText->Add<UIRect>()->Fill();
    Label* l = badgeText->Add<Label>();
    theme->Paint(*l, "level.badgeText");
    l->text = "NEXT";
    badgeText->Add<FontFitsWidth>();
    // Every copy starts without the badge, since the template does not know which level comes
    // next.
    badge->SetActive(false);
    return b;
  });
}

// Places the markers, their names and the dotted paths on the map picture and paints the picture.
void DrawMap(const Layout& layout, const FrontEndData& d, Menu_UI_Manager& menu, BackgroundPainter& later) {
  // Location positions are fractions of the map's size, turned here into points on it. The
  // entrance is put in front, so road[0] is the entrance and road[i + 1] is location i. On a 1000
  // by 600 map the entrance lies at (0, 540).
  Image& map = layout.Get<Image>("mapImage");
  const Vec2 size = map.gameObject().Get<UIRect>()->Size();
  std::vector<Vec2> road{{kMapEntrance.x * size.x, kMapEntrance.y * size.y}};
  // Limited by both the widgets and the data: seven locations give 5, three give 3, and the
  // widgets beyond the count are switched off below.
  const int count = std::min<int>(kMapLocations, static_cast<int>(d.locations.size()));
  for (int i = 0; i < count; ++i)
    road.push_back({d.locations[i].position.x * size.x, d.locations[i].position.y * size.y});
  // The road is scaled with the picture, so that once stretched it runs under the markers again. A
  // 1000 by 600 map is painted at 500 by 300, and a point at (400, 200) becomes (200, 100).
  std::vector<Vec2> small;
  for (Vec2 p : road) small.push_back({p.x * kMapPictureScale, p.y * kMapPictureScale});
  const int mapW = static_cast<int>(size.x * kMapPictureScale),
            mapH = static_cast<int>(size.y * kMapPictureScale);
  // The painting may run after this function has returned, so it captures the sizes, the points
  // and the seed by value and touches neither the layout nor the data.
  map.sprite = later.Later("ParkMap", mapW, mapH, [mapW, mapH, small, seed = d.mapSeed] {
    return MenuArt::ParkMap("ParkMap", mapW, mapH, small, seed)->pixels;
  });

  // Both pins are made at the same width, so exchanging one for the other does not change a
  // marker's width on the map.
  menu.lockMarker = MenuArt::MarkerPin("MarkerLocked", d.markerWidth, d.lockedPin, true);
  menu.unlockMarker = MenuArt::MarkerPin("MarkerReached", d.markerWidth, d.reachedPin, false);
  menu.completedColor = d.completedColor;
  for (int i = 0; i < kMapLocations; ++i) {
    const std::string n = std::to_string(i);
    Image& marker = layout.Get<Image>("marker" + n);
    Image& path = layout.Get<Image>("path" + n);
    Label& name = layout.Get<Label>("markerName" + n);
    // Spare widgets are hidden and get no mapData entry, so mapData holds exactly the shown
    // locations, in data order.
    if (i >= count) {
      marker.gameObject().SetActive(false);
      path.gameObject().SetActive(false);
      name.gameObject().SetActive(false);
      continue;
    }
    // Each path leads from the previous stop to this one; for location 0 the previous stop is the
    // entrance.
    const Vec2 at = road[i + 1], from = road[i];
    marker.color = d.markerColor;
    marker.sprite = menu.lockMarker;
    // Takes the size from the sprite, so the sprite must be set first.
    marker.SetNativeSize();
    // Anchoring by the fraction puts the marker on its location whatever the map's size. The pivot
    // lays the point 92% along the pin's height, not its centre, on that location.
    marker.gameObject()
        .Get<UIRect>()
        ->SetAnchor(d.locations[i].position)
        .SetPivot({0.5f, 0.92f})
        .SetPosition({0, 0});
    name.SetText(d.locations[i].name);
    name.gameObject()
        .Get<UIRect>()
        ->SetAnchor(d.locations[i].position)
        .SetPivot({0.5f, 0})
        .SetPosition({0, 14});

    // The margin leaves room for the dots at both ends and keeps the picture from being flat when
    // two stops share a row or column. From (100, 300) to (400, 300) the box runs from (76, 276)
    // to (424, 324), a picture of 348 by 48.
    const float margin = 24;
    Vec2 lo{std::min(at.x, from.x) - margin, std::min(at.y, from.y) - margin};
    Vec2 hi{std::max(at.x, from.x) + margin, std::max(at.y, from.y) + margin};
    const int w = static_cast<int>(std::ceil(hi.x - lo.x)), h = static_cast<int>(std::ceil(hi.y - lo.y));
    // The picture has its own origin at lo, so both ends are given relative to it; in the example
    // above they become (24, 24) and (324, 24).
    path.sprite = MenuArt::DottedPath("Path" + n, w, h, {from.x - lo.x, from.y - lo.y},
                                      {at.x - lo.x, at.y - lo.y}, 7, 26, d.pathColor);
    // Placed at lo in the picture's own size, without stretching, so the dots meet the markers.
    path.gameObject().Get<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetPosition(lo).SetSize(
        {static_cast<float>(w), static_cast<float>(h)});
    menu.mapData.push_back({&marker, &path, d.locations[i].name});
  }
}

// The day and night buttons store the choice, which a frame marks; the park shows it from the next scene on.
void WireDayNight(const Layout& layout, Menu_UI_Manager& menu) {
  Ref<Menu_UI_Manager> m(&menu);
  Ref<GameObject> dayGlow(&layout.Object("dayHighlight")), nightGlow(&layout.Object("nightHighlight"));
  // Reads the stored choice each time instead of remembering the last press, so exactly one
  // highlight is on: a stored 1 means day, anything else night.
  auto show = [dayGlow, nightGlow] {
    const bool day = GlobalData::IsDayTime.Get() == 1;
    if (dayGlow) dayGlow->SetActive(day);
    if (nightGlow) nightGlow->SetActive(!day);
  };
  // Run once now, so the frames match the stored choice before either button is pressed.
  show();
  for (int index : {1, 0})
    layout.Get<Button>(index == 1 ? "dayButton" : "nightButton").boundActions.push_back([m, show, index] {
      // The choice is stored first, because show reads it back. The index is the stored value
      // itself, 1 for day and 0 for night.
      if (m) m->SetDayNight(index);
      show();
    });
}

// The layout files are loaded first because the lookups by id below need their widgets. A
// LayoutError is not caught here but left to Build, which then makes the fallback.
void BuildScreens(Engine& engine, const FrontEndData& d, MenuCamera* camera) {
  const std::string ui = ContentData::Folder() + "/ui/";
  Layout layout(Theme::LoadShared(ui + "theme.json"));
  layout.LoadCanvas(ui + "menu_main.json");
  layout.LoadCanvas(ui + "menu_map.json");
  layout.LoadCanvas(ui + "menu_levels.json");
  layout.LoadCanvas(ui + "menu_panels.json");
  GameObject* settings = SettingsPanel::Build(layout, ui);
  RewardPopup::Build(layout, ui);
  layout.LoadCanvas(ui + "loading.json");

  GameObject* managers = GameObject::Create("MenuManagers");
  auto* menu = managers->Add<Menu_UI_Manager>();
  menu->testCoins = d.testCoins;
  menu->coins = d.testCoinsAmount;
  menu->coinsTxt.push_back(&layout.Get<Label>("mainCoinsTxt"));
  layout.Bind(menu->locationTxt, "locationTxt");
  layout.Bind(menu->mapProgressTxt, "mapProgressTxt");
  menu->dailyRewardPanel = &layout.Object("dailyRewardService");
  // Pictures of screens the menu's first frame does not show are painted after it.
  auto later = std::make_shared<BackgroundPainter>();
  DrawMap(layout, d, *menu, *later);
  WireDayNight(layout, *menu);
  Ref<Menu_UI_Manager> m(menu);
  std::string url = d.linkUrl;
  // The address is copied into the handler; when the data leaves it empty, a press does nothing.
  layout.Get<Button>("linkButton").boundActions.push_back([m, url] {
    if (m && !url.empty()) m->OpenUrl(url);
  });

  // The level run starts from the loading panel: the grid's pick and the map's start control open it.
  GameObject& loadingPanel = layout.Object("loadingScreen");
  // Switched off before WireLoading adds the Loading component, because showing this panel is what
  // starts a run. Both start controls, and the garage, share the start handler below.
  loadingPanel.SetActive(false);
  FrontEndScenes::WireLoading(layout, d.levelLoading, d.tips);
  Ref<GameObject> startRun(&loadingPanel);
  auto start = [startRun] {
    if (startRun) startRun->SetActive(true);
  };
  layout.Get<Button>("mapStartButton").boundActions.push_back(start);

  auto* grid = managers->Add<LevelManager>();
  grid->totalLevel = d.totalLevel;
  grid->levelParent = &layout.Object("levelGrid").transform();
  grid->generalLevel = {MenuScene::kLevelButton};
  grid->onButtonClick.push_back(start);

  // Level n exists when its template is registered: 12 asks for "Levels/Level12", and a negative
  // number is refused before any lookup. The function is kept by the marks and refers to the
  // engine, which must outlive them.
  auto exists = [&engine](int n) { return n >= 0 && engine.HasTemplate("Levels/Level" + std::to_string(n)); };
  auto* mark = layout.Object("levelsPanel").Add<NextLevelMark>();
  mark->grid = grid;
  mark->captions.push_back(&layout.Get<Label>("levelsHint"));
  mark->levelExists = exists;
  // This mark has no grid to badge; it only gets the two captions outside the levels panel that
  // tell of the next ride.
  auto* mainMark = layout.Object("mainPanel").Add<NextLevelMark>();
  mainMark->captions.push_back(&layout.Get<Label>("nextRideTxt"));
  mainMark->captions.push_back(&layout.Caption("mapStartButton"));
  mainMark->levelExists = exists;

  // The garage and the daily-reward calendar fill their panels; the garage's back control closes it like
  // the menu's other panels.
  auto panelsRef = std::make_shared<Ref<MenuPanels>>();
  // The garage needs its close action before MenuPanels exists, so the handler shares a Ref that
  // is filled further down. Until then it is empty and a call does nothing.
  auto closeTop = [panelsRef] {
    if (*panelsRef) (*panelsRef)->CloseTop();
  };
  const GarageData garageData = GarageData::Load(ContentData::Path("garage.json"));
  const auto& vehicles = VehicleData::Default();
  GarageScreen::Build(engine, layout, ui, layout.Object("garagePanel").transform(), *menu, garageData,
                      vehicles, start, closeTop);
  // The garage shows its showroom around the stand instead of the park and the main panel.
  auto* swap = layout.Object("garage").Add<SwapWhileOpen>();
  // The main panel is named by its full path, the backdrop's objects by plain names, so renaming
  // one of those objects means changing this list as well.
  swap->hide = {layout.Object("mainPanel").Path(), "Park", "MenuDinosaurs", "TestCar"};
  swap->show = {std::string(GarageScreen::kShowroomPath)};
  const DailyRewardsData rewardsData = DailyRewardsData::Load(ContentData::Path("daily_rewards.json"));
  // The thumbnails come from the same garage data and vehicles as the garage screen, so both must
  // be loaded before this call.
  DailyRewardsScreen::Built rewards =
      DailyRewardsScreen::Build(layout, ui, layout.Object("rewardsContent").transform(), rewardsData,
                                GarageScreen::Thumbnails(garageData, vehicles));
  GarageScreen::PicturesShownBy(engine, layout.Object("rewardsPanel"));
  menu->dailyRewardHandler = rewards.handler;
  // The greeting's badge sits on the main panel, so it goes when another panel opens over it.
  DailyRewardsScreen::BuildPrompt(layout, ui, layout.Object("dailyRewardService"), layout.Object("mainPanel"),
                                  rewardsData);

  auto* panels = managers->Add<MenuPanels>();
  *panelsRef = panels;
  // Each panel is registered under its layout id with the camera view the data gives for that id.
  // A new panel must be listed here for MenuPanels to know it.
  for (const char* id : {"mapPanel", "levelsPanel", "garagePanel", "tasksPanel", "rewardsPanel",
                         "profilePanel", "settingsPanel", "quitPanel"})
    panels->panels.push_back({id, &layout.Object(id), d.ViewOf(id)});
  panels->mainView = d.ViewOf("main");
  panels->menuCamera = camera;
  panels->quitPanel = &layout.Object("quitPanel");
  panels->blockingPanel = &loadingPanel;

  TasksScreen::Build(layout, *Theme::LoadShared(ui + "theme.json"), ui,
                     TasksData::Load(ContentData::Path("tasks.json")), *managers,
                     layout.Object("garagePanel"));
  ProfileScreen::Build(layout, ui, AvatarsData::Load(ContentData::Path("avatars.json")), *managers,
                       later.get());
  // Created once the map and the profile screen have both been given the painter. The two panels
  // listed next are the ones those screens belong to.
  PaintedLater& paintings = PaintedLater::Create("MenuPaintings", later);
  for (const char* id : {"mapPanel", "profilePanel"}) paintings.showing.emplace_back(&layout.Object(id));

  // Runs when the screens are built, so the controls they added are there to bind. Handlers pushed
  // after this call come after the bound ones, as the analytics mark below does.
  layout.BindActions();
  // A request for the free-coins video is marked for analytics.
  layout.Get<Button>("freeCoinsButton").boundActions.push_back([] {
    // The loading scene creates this handler, so the event is sent only when an instance is there.
    if (MetrionAnalyticsHandler::ins) MetrionAnalyticsHandler::ins->WatchVideo_FreeCoins_Clicked_Event();
  });
  // The settings panel closes like every other panel of the menu.
  if (Transform* done = settings ? settings->transform().ChildByName("Card/Close") : nullptr)
    if (Button* b = done->gameObject().Get<Button>()) {
      Ref<MenuPanels> p(panels);
      // Replaces the button's whole list with one action instead of adding to it, so a press
      // closes the panel once, through MenuPanels. It must stay after BindActions, or the layout's
      // own action could be bound on top.
      b->boundActions.assign(1, [p] {
        if (p) p->CloseTop();
      });
    }
}

// Without its screens the menu still lets the player drive: one control starts the next level, in the
// theme's primary button look when the theme itself can be read (else plain black on white).
void BuildFallback(Engine& engine, const std::string& themePath) {
  // The button is made with plain colours and a working action before the theme is touched, so it
  // can be used whatever happens to the theme.
  GameObject* canvas = UiKit::Canvas("MenuUI");
  Engine* e = &engine;
  GameObject* play =
      UiKit::MakeButton(canvas->transform(), "Play", "Play", {0.5f, 1.0f}, {0, -110}, {560, 160},
                        Color::White(), Color::Black(), [e] { e->LoadScene("Gameplay"); });
  try {
    // The theme may be the very thing that failed, so loading it again has its own try block: a
    // second error is logged here and does not leave the scene's Build.
    std::shared_ptr<const Theme> theme = Theme::LoadShared(themePath);
    theme->Paint(*play->Get<Image>(), "button.primary");
    if (Transform* text = play->transform().ChildByName("Text"))
      if (Label* label = text->gameObject().Get<Label>()) theme->Paint(*label, "button.primary");
  } catch (const LayoutError& error) {
    Log::Error(std::string("Menu: the fallback Play control keeps plain colours: ") + error.what());
  }
}

}  // namespace

void MenuScene::Build(Engine& engine, const FrontEndData& d) {
  GameObject::Create("GA_Analytics")->Add<GA_Analytics>();
  AdsSetup::Spawn(engine, ContentData::Path("ads.json"));
  // The backdrop and the sounds are made outside the try block, so the fallback menu has them too.
  MenuCamera* camera = BuildBackdrop(engine, d);

  AudioSource* sounds = UiKit::Sounds(ProceduralSounds::MenuMusic());
  auto* soundManager = sounds->gameObject().Add<SoundManager>();
  soundManager->click_clip = ProceduralSounds::Click();
  soundManager->clipMenu = ProceduralSounds::MenuMusic();
  soundManager->unlock_clip = ProceduralSounds::Unlock();
  soundManager->upgrade_clip = ProceduralSounds::Upgrade();

  const std::string ui = ContentData::Folder() + "/ui/";
  try {
    // Loading the theme inside the try block lets an unreadable theme end in the fallback, just
    // like a broken screen layout.
    RegisterLevelButton(engine, Theme::LoadShared(ui + "theme.json"));
    BuildScreens(engine, d, camera);
  } catch (const LayoutError& e) {
    Log::Error(std::string("Menu: the menu screens cannot be built: ") + e.what());
    BuildFallback(engine, ui + "theme.json");
  }
}

}  // namespace ff
