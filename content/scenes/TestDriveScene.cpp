#include "content/scenes/TestDriveScene.h"

#include "content/art/ProceduralSounds.h"
#include "content/common/ContentData.h"
#include "content/scenes/ParkEnvironment.h"
#include "content/scenes/TestDriveHud.h"
#include "content/scenes/UiKit.h"
#include "engine/audio/AudioSource.h"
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
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameTags.h"
#include "game/core/GlobalData.h"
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
  ground->Add<BoxCollider>(Vec3(d.groundSize, 1, d.groundSize))->SetCenter({0, -0.5f, 0});

  GameObject* roads = GameObject::Create("Roads");
  auto roadMat = Material::Lit(d.road);
  auto edgeMat = Material::Lit(d.roadEdge);
  auto unit = Mesh::Box();
  int i = 0;
  for (const auto& r : d.roads) {
    GameObject* piece = GameObject::Create("Road" + std::to_string(i++), &roads->transform());
    piece->transform().SetLocalPosition(r.position);
    piece->transform().SetLocalEuler({0, r.yaw, 0});
    GameObject* surface = GameObject::Create("Surface", &piece->transform());
    surface->transform().SetLocalScale(r.size);
    surface->Add<MeshRenderer>(unit, roadMat);
    // Light kerbs along both sides.
    for (float side : {-1.0f, 1.0f}) {
      GameObject* kerb = GameObject::Create(side < 0 ? "KerbL" : "KerbR", &piece->transform());
      kerb->transform().SetLocalPosition({side * (r.size.x * 0.5f + 0.25f), 0.03f, 0});
      kerb->transform().SetLocalScale({0.5f, r.size.y + 0.04f, r.size.z});
      kerb->Add<MeshRenderer>(unit, edgeMat);
    }
  }

  GameObject* props = GameObject::Create("Props");
  i = 0;
  for (const auto& p : d.props) {
    std::string path = p.kind == "tree"    ? "Props/Tree"
                       : p.kind == "rock"  ? "Props/Rock"
                       : p.kind == "crate" ? "Props/Crate"
                                           : "Props/Box";
    GameObject* o = engine.Spawn(path, p.position, Quat::Euler(0, p.yaw, 0), &props->transform());
    if (!o) continue;
    o->SetName(o->Name() + std::to_string(i++));
    o->transform().SetLocalScale(p.size);
  }
}

GameObject* HoldButton(Transform& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                       Vec2 offset, const std::string& axis, float value, const Color& color) {
  GameObject* b =
      UiKit::MakeButton(parent, name, caption, anchor, offset, {170, 170}, color, Color::White(), nullptr);
  b->Add<AxisHoldControl>(axis, value);
  return b;
}

void BuildHud(Engine& engine, const TestDriveData& d, GameObject* car) {
  GameObject* canvas = UiKit::Canvas("HUD");
  Transform& root = canvas->transform();
  Color panel = Color(1, 1, 1, 0.92f), dark = Color::FromBytes(38, 50, 56);

  GameObject* speed = UiKit::Panel(root, "Speed", {0, 0}, {40, 40}, {360, 110}, panel);
  GameObject* speedText = UiKit::Text(speed->transform(), "Text", "0" + d.speedSuffix, {0.5f, 0.5f}, {0, 0},
                                      {340, 100}, 56, dark, true);
  GameObject* coins = UiKit::Panel(root, "Coins", {1, 0}, {-40, 40}, {320, 110}, panel);
  GameObject* coinsText = UiKit::Text(coins->transform(), "Text", d.coinsPrefix + "0", {0.5f, 0.5f}, {0, 0},
                                      {300, 100}, 48, dark, true);  // a seven-digit balance still fits
  // The drive starts with the "here we go" jingle.
  AudioSource* sounds = UiKit::Sounds(nullptr);
  sounds->clip = ProceduralSounds::HereWeGo();
  sounds->playOnStart = true;
  sounds->SetVolume(GlobalData::sfxVolume.Get());
  auto* hud = canvas->Add<TestDriveHud>();
  Ref<TestDriveHud> hudRef(hud);
  UiKit::MakeButton(
      root, "Home", d.homeText, {1, 0}, {-390, 40}, {220, 110}, d.coral, Color::White(),
      [hudRef] {
        if (hudRef) hudRef->Home();
      },
      sounds);
  GameObject* pause = UiKit::MakeButton(
      root, "Pause", d.pauseText, {1, 0}, {-640, 40}, {230, 110}, d.teal, Color::White(),
      [hudRef] {
        if (hudRef) hudRef->TogglePause();
      },
      sounds);

  Color ctl = Color(d.teal.r, d.teal.g, d.teal.b, 0.85f);
  HoldButton(root, "SteerLeft", "\u25C0", {0, 1}, {50, -50}, AxisNames::kHorizontal, -1, ctl);
  HoldButton(root, "SteerRight", "\u25B6", {0, 1}, {250, -50}, AxisNames::kHorizontal, 1, ctl);
  HoldButton(root, "Brake", "\u25BC", {1, 1}, {-250, -50}, AxisNames::kVertical, -1,
             Color(d.coral.r, d.coral.g, d.coral.b, 0.85f));
  HoldButton(root, "Accelerate", "\u25B2", {1, 1}, {-50, -50}, AxisNames::kVertical, 1, ctl);

  hud->pauseLabel = pause->transform().ChildByName("Text")->gameObject().Get<Label>();
  hud->pauseText = d.pauseText;
  hud->resumeText = d.resumeText;
  hud->speedLabel = speedText->Get<Label>();
  hud->coinsLabel = coinsText->Get<Label>();
  hud->speedSuffix = d.speedSuffix;
  hud->coinsPrefix = d.coinsPrefix;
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

  BuildHud(engine, d, car);
}

}  // namespace ff
