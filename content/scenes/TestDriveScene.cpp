/*
 * Assembles the test-drive scene from its data: the environment, the ground with roads and props,
 * the car, the camera rig and, last, the HUD. The car is spawned before the rig and the HUD
 * because the rig follows its transform and the HUD reads the speed from its controller. Both of
 * those steps also work without a car. A layout error in the HUD is logged, and the world built
 * before it stays as it is.
 */
#include "content/scenes/TestDriveScene.h"
#include "content/screens/DrivingControls.h"

#include "content/art/ProceduralSounds.h"
#include "content/common/ContentData.h"
#include "content/scenes/ParkEnvironment.h"
#include "content/screens/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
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
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameTags.h"
#include "game/core/GlobalData.h"
#include "game/level_ui/TestDriveHud.h"
#include "platform/vehicle/CameraRig.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

void BuildEnvironment(const TestDriveData& d) {
  ParkEnvironment::Create(ParkEnvironment::Load(ContentData::Path("environment.json")), d.fogStart, d.fogEnd,
                          d.lightEuler);
}

void BuildGround(Engine& engine, const TestDriveData& d) {
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag(GameTags::kGround);
  ground->Add<MeshRenderer>(Mesh::Plane(d.groundSize, d.groundSize, d.groundSize / 10),
                            Material::Lit(d.grass));
  // The collider is a slab 1 unit thick. Centring it half a unit down puts its top face at y = 0,
  // level with the ground object's origin.
  ground->Add<BoxCollider>(Vec3(d.groundSize, 1, d.groundSize))->SetCenter({0, -0.5f, 0});

  GameObject* roads = GameObject::Create("Roads");
  auto roadMat = Material::Lit(d.road);
  auto edgeMat = Material::Lit(d.roadEdge);
  auto unit = Mesh::Box();
  int i = 0;
  for (const auto& r : d.roads) {
    // The piece carries only the position and yaw. The road's size goes on the child surface,
    // because a scale here would stretch the kerbs and their offsets as well.
    GameObject* piece = GameObject::Create("Road" + std::to_string(i++), &roads->transform());
    piece->transform().SetLocalPosition(r.position);
    piece->transform().SetLocalEuler({0, r.yaw, 0});
    GameObject* surface = GameObject::Create("Surface", &piece->transform());
    surface->transform().SetLocalScale(r.size);
    surface->Add<MeshRenderer>(unit, roadMat);
    // Light kerbs along both sides.
    for (float side : {-1.0f, 1.0f}) {
      GameObject* kerb = GameObject::Create(side < 0 ? "KerbL" : "KerbR", &piece->transform());
      // Half the road's width plus half the kerb's own 0.5 makes the kerb start exactly at the
      // road's edge: a road 8 wide gets kerb centres at -4.25 and 4.25, each kerb covering 4 to
      // 4.5.
      kerb->transform().SetLocalPosition({side * (r.size.x * 0.5f + 0.25f), 0.03f, 0});
      // The extra 0.04 of height adds 0.02 at the top, which with the 0.03 lift leaves the kerb
      // 0.05 above the road surface.
      kerb->transform().SetLocalScale({0.5f, r.size.y + 0.04f, r.size.z});
      kerb->Add<MeshRenderer>(unit, edgeMat);
    }
  }

  GameObject* props = GameObject::Create("Props");
  i = 0;
  for (const auto& p : d.props) {
    // A kind that matches none of the three names falls back to the box.
    std::string path = p.kind == "tree"    ? "Props/Tree"
                       : p.kind == "rock"  ? "Props/Rock"
                       : p.kind == "crate" ? "Props/Crate"
                                           : "Props/Box";
    GameObject* o = engine.Spawn(path, p.position, Quat::Euler(0, p.yaw, 0), &props->transform());
    // A prop that cannot be spawned is skipped before the counter moves, so the numbers in the
    // names have no gaps and may differ from the index in d.props.
    if (!o) continue;
    o->SetName(o->Name() + std::to_string(i++));
    o->transform().SetLocalScale(p.size);
  }
}

void BuildHud(const TestDriveData& d, GameObject* car) {
  const std::string ui = ContentData::Folder() + "/ui/";
  Layout layout(Theme::LoadShared(ui + "theme.json"));
  GameObject* canvas = layout.LoadCanvas(ui + "test_drive_hud.json");
  // The drive starts with the "here we go" jingle; the buttons click on the same source.
  AudioSource* sounds = UiKit::Sounds(nullptr);
  sounds->clip = ProceduralSounds::HereWeGo();
  sounds->playOnStart = true;
  sounds->SetVolume(GlobalData::sfxVolume.Get());
  auto* hud = canvas->Add<TestDriveHud>();
  // The click actions outlive this function, so they hold a Ref and test it at each press; once
  // the source is gone a press is silent.
  Ref<AudioSource> click(sounds);
  for (const char* id : {"home", "pause"})
    layout.Get<Button>(id).boundActions.push_back([click] {
      if (click) click->PlayOneShot(ProceduralSounds::Click(), GlobalData::sfxVolume.Get());
    });
  layout.BindActions();
  HoldDrivingAxes(layout);

  hud->pauseLabel = &layout.Caption("pause");
  hud->pauseText = d.pauseText;
  hud->resumeText = d.resumeText;
  hud->pauseLabel->SetText(d.pauseText);
  layout.Caption("home").SetText(d.homeText);
  layout.Bind(hud->speedLabel, "speedLabel");
  layout.Bind(hud->coinsLabel, "coinsLabel");
  hud->speedLabel->SetText("0" + d.speedSuffix);
  hud->coinsLabel->SetText(d.coinsPrefix + "0");
  hud->speedSuffix = d.speedSuffix;
  hud->coinsPrefix = d.coinsPrefix;
  // Without a car or its controller, hud->speed stays unset. Otherwise the function tests its Ref
  // on each call and gives 0 after the controller is gone.
  if (CarController* controller = car ? car->Get<CarController>() : nullptr) {
    Ref<CarController> ref(controller);
    hud->speed = [ref] { return ref ? ref->Speed() : 0.0f; };
  }
}

}  // namespace

void TestDriveScene::Build(Engine& engine, const TestDriveData& d) {
  BuildEnvironment(d);
  BuildGround(engine, d);
  GameObject* car = engine.Spawn("Vehicles/TestCar", d.startPosition, Quat::Euler(0, d.startYaw, 0));

  GameObject* rig = GameObject::Create("CameraRig");
  auto* follow = rig->Add<CameraRig>();
  if (car) follow->target = &car->transform();
  follow->offset = d.cameraOffset;
  follow->lookHeight = d.cameraLookHeight;
  GameObject* cam = GameObject::Create("Main Camera", &rig->transform());
  cam->SetTag(Tags::kMainCamera);
  Camera* c = cam->Add<Camera>();
  c->isMain = true;
  c->fieldOfView = d.cameraFieldOfView;
  c->farClip = 400;

  // Only LayoutError is caught here; any other exception leaves Build.
  try {
    BuildHud(d, car);
  } catch (const LayoutError& e) {
    Log::Error(std::string("TestDrive: the HUD cannot be built: ") + e.what());
  }
}

}  // namespace ff
