/*
 * Builds the object tree of a level from parsed level data and registers one spawn template per
 * level file. Build refuses data with problems, then creates the root with its Quest and Level and
 * fills one container after another: zones, police, passengers, obstacles and coins. Zones and
 * coins are assembled here by helpers, while cars, passengers and obstacles are spawned from
 * engine templates, so those templates must be registered before a level is spawned. Register only
 * stores a callback for each file; loading and building happen when the template is spawned.
 */
#include "content/levels/LevelBuilder.h"

#include <filesystem>

#include "content/common/ParticlePresets.h"
#include "content/levels/LevelData.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "game/level/CoinPickup.h"
#include "game/level/DropLocation.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/PoliceAlarm.h"
#include "game/level/Quest.h"

namespace ff {

namespace {

Quat Yaw(float degrees) {
  return Quat::Euler(0, degrees, 0);
}

// Sets a world pose, not a local one, so a container created with the defaults sits at the world
// origin and level file positions can be passed in unchanged.
GameObject* Child(Transform& parent, const std::string& name, const Vec3& worldPos = Vec3::Zero(),
                  float yaw = 0) {
  GameObject* o = GameObject::Create(name, &parent);
  o->transform().SetPositionAndRotation(worldPos, Yaw(yaw));
  return o;
}

// The marker's radius is half the shorter ground side of the zone, but at least 1: a zone of 8 x 4
// x 8 gets radius 4, one of 1 x 4 x 6 gets 1 instead of 0.5. Any marker value other than
// "particles" produces the ring.
void BuildMarker(GameObject& zone, const LevelData::Zone& data) {
  GameObject* marker = GameObject::Create("Marker", &zone.transform());
  float radius = std::max(1.0f, std::min(data.size.x, data.size.z) * 0.5f);
  if (data.marker == "particles") {
    auto* p = marker->Add<ParticleEmitter>(ParticlePresets::Named("ZoneMarker"));
    p->emitRadius = radius;
    p->playOnStart = true;
    return;
  }
  // The function-local statics are created on first use and then shared by the markers of all
  // levels, so changing one of these materials changes every ring.
  static auto glow = [] {
    auto m = Material::Unlit(Color(1.0f, 0.84f, 0.2f, 0.45f));
    m->transparent = true;
    return m;
  }();
  static auto rim = Material::Unlit(Color(1.0f, 0.95f, 0.6f, 1.0f));
  marker->Add<MeshRenderer>(Mesh::Cylinder(radius, 2.5f, 24), glow)
      ->gameObject()
      .transform()
      .SetLocalPosition(Vec3(0, 1.25f, 0));
  // The marker itself was raised by 1.25, so the rim's local -1.2 puts it 0.05 above the zone's
  // origin. Change both offsets together.
  GameObject* base = GameObject::Create("Rim", &marker->transform());
  base->transform().SetLocalPosition(Vec3(0, -1.2f, 0));
  base->Add<MeshRenderer>(Mesh::Cylinder(radius + 0.3f, 0.08f, 24), rim);
}

// A coin shines by itself, so it reads by night as by day: an unlit gold disc with a pale face, in a soft
// glow.
void BuildCoin(Transform& parent, int index, const Vec3& position) {
  // Materials and the glow sphere are static, so the coins of a level share them instead of each
  // making its own; the disc and face meshes are still made per coin.
  static auto gold = Material::Unlit(Color::FromBytes(255, 179, 0));
  static auto face = Material::Unlit(Color::FromBytes(255, 236, 150));
  static auto halo = [] {
    auto m = Material::Unlit(Color(1.0f, 0.85f, 0.3f, 0.28f));
    m->transparent = true;
    return m;
  }();
  static auto ball = Mesh::Sphere(1.15f, 6, 12);
  GameObject* coin = Child(parent, "Coin" + std::to_string(index), position);
  // The trigger radius of 1.5 reaches beyond both the 0.7 disc and the 1.15 glow, so a near miss
  // still collects the coin.
  coin->Add<SphereCollider>(1.5f)->SetTrigger(true);
  auto* pickup = coin->Add<CoinPickup>();
  pickup->burst = ParticlePresets::Named("Coins");
  pickup->spinDegreesPerSecond = 160;
  // The visible parts hang under a separate body object, which lets the pickup address them apart
  // from the object that holds the trigger.
  GameObject* body = GameObject::Create("Body", &coin->transform());
  pickup->body = &body->transform();
  GameObject* disc = GameObject::Create("Disc", &body->transform());
  // The quarter turn about x stands the cylinder on its edge. The face is a child of the disc, so
  // it inherits the turn, and being thicker (0.18 against 0.15) it shows on both sides.
  disc->transform().SetLocalRotation(Quat::Euler(90, 0, 0));
  disc->Add<MeshRenderer>(Mesh::Cylinder(0.7f, 0.15f, 16), gold);
  GameObject* inner = GameObject::Create("Face", &disc->transform());
  inner->Add<MeshRenderer>(Mesh::Cylinder(0.45f, 0.18f, 16), face);
  GameObject* glow = GameObject::Create("Glow", &body->transform());
  pickup->glow = &glow->transform();
  glow->Add<MeshRenderer>(ball, halo);
}

}  // namespace

GameObject* LevelBuilder::Build(Engine& engine, const LevelData& data) {
  // Nothing has been created yet at this point, so a rejected level leaves no partial tree behind.
  // The code below relies on this check for data that keeps the layout rules.
  if (!data.Ok()) {
    for (const std::string& p : data.problems) Log::Error(p);
    Log::Error("Level \"" + data.name + "\" was rejected");
    return nullptr;
  }
  GameObject* root = GameObject::Create(data.name);
  Quest* quest = root->Add<Quest>();
  quest->isBonusLevel = data.isBonusLevel;
  quest->bonusLevelTotalCoins = data.bonusLevelTotalCoins;

  // Level's start hooks need its references, so they are set before the tree joins the scene.
  Level* level = root->Add<Level>();
  level->trophyLevel = data.trophyLevel;
  level->startPosition =
      &Child(root->transform(), "StartPosition", data.start.position, data.start.yaw)->transform();

  GameObject* zones = Child(root->transform(), "DropLocations");
  level->dropLocationsContainer = &zones->transform();
  for (size_t i = 0; i < data.zones.size(); ++i) {
    const LevelData::Zone& z = data.zones[i];
    GameObject* zone = Child(zones->transform(), "Zone" + std::to_string(i), z.position, z.yaw);
    auto* box = zone->Add<BoxCollider>();
    box->SetSize(z.size);
    // Lifting the centre by half the height makes the box rise from the zone's position: a height
    // of 4 gives a centre at 2 and a span from 0 to 4.
    box->SetCenter(Vec3(0, z.size.y * 0.5f, 0));
    box->SetTrigger(true);
    zone->Add<DropLocation>();
    // Must be created before the marker, since the walk target is expected as child 0 of the zone
    // and the marker as child 1.
    GameObject* walk = GameObject::Create("WalkTarget", &zone->transform());
    // Dereferencing is valid only because a level with a zone lacking its walk target was rejected
    // above; on an empty optional it would be undefined behaviour.
    walk->transform().SetLocalPosition(*z.walkTarget);
    BuildMarker(*zone, z);
  }

  GameObject* police = Child(root->transform(), "PoliceAI");
  level->policeAIContainer = &police->transform();
  if (!data.police.empty()) {
    if (engine.HasTemplate(kPoliceTemplate)) {
      for (const LevelData::Pose& p : data.police)
        engine.Spawn(kPoliceTemplate, p.position, Yaw(p.yaw), &police->transform());
    } else {
      Log::Warning(data.name + ": no \"" + std::string(kPoliceTemplate) +
                   "\" template; its police cars are skipped");
    }
  }
  // Switching the container sets the state of all its cars at once, so the cars need no flag of
  // their own.
  police->SetActive(data.policeActive);
  // An alarm is needed only when there are listed cars that start inactive and a positive radius.
  // It is placed at the start position and beside the police container, not inside it, because
  // there it would be inactive along with the cars.
  if (!data.policeActive && data.policeAlarmRadius > 0 && !data.police.empty()) {
    auto* alarm = Child(root->transform(), "PoliceAlarm", data.start.position)->Add<PoliceAlarm>();
    alarm->level = level;
    alarm->radius = data.policeAlarmRadius;
  }

  GameObject* passengers = Child(root->transform(), "Passengers");
  bool warnedPassenger = false;
  for (const LevelData::Passenger& p : data.passengers) {
    std::string path(kPassengerTemplate);
    // An outfit of 3 selects "Characters/Passenger/3", while a negative one uses the plain
    // passenger path.
    if (p.outfit >= 0) path += "/" + std::to_string(p.outfit);
    if (!engine.HasTemplate(path)) {
      // One flag covers the whole level, so only the first missing path is named even if several
      // outfits have no template.
      if (!warnedPassenger)
        Log::Warning(data.name + ": no \"" + path + "\" template; its passengers are skipped");
      warnedPassenger = true;
      continue;
    }
    GameObject* o = engine.Spawn(path, p.position, Yaw(p.yaw), &passengers->transform());
    if (!o) continue;
    // A spawned object without a PassengerController stays in the level, but the fare, range and
    // exit speed from the file are not applied to it.
    if (auto* pc = o->Get<PassengerController>()) {
      pc->p_FairPrice = p.fare;
      pc->range = p.range;
      pc->p_ExitMoveSpeed = p.exitSpeed;
    }
  }

  GameObject* obstacles = Child(root->transform(), "Obstacles");
  for (const LevelData::Obstacle& o : data.obstacles) {
    if (!engine.HasTemplate(o.templatePath)) {
      Log::Warning(data.name + ": no \"" + o.templatePath + "\" template; that obstacle is skipped");
      continue;
    }
    engine.Spawn(o.templatePath, o.position, Yaw(o.yaw), &obstacles->transform());
  }

  GameObject* coins = Child(root->transform(), "Coins");
  for (size_t i = 0; i < data.coins.size(); ++i)
    BuildCoin(coins->transform(), static_cast<int>(i), data.coins[i]);
  return root;
}

// Gaps are tolerated only below kLevelCount, where each one is warned about and skipped. From 18
// on, the first missing number ends the search. With files 0 to 19 present except 5, it warns
// about 5, stops at 20 and returns 19.
int LevelBuilder::Register(Engine& engine, const std::string& folder) {
  int found = 0;
  for (int n = 0;; ++n) {
    std::string name = "Level" + std::to_string(n);
    std::string file = folder + "/" + name + ".json";
    if (!std::filesystem::exists(file)) {
      if (n < kLevelCount) Log::Warning("Level file \"" + file + "\" is missing");
      if (n >= kLevelCount) break;
      continue;
    }
    ++found;
    // The callback captures file and name by value because it runs long after these loop variables
    // are gone. If the file has problems by then, the spawn callback yields nullptr.
    engine.RegisterTemplate(std::string(kPrefix) + std::to_string(n),
                            [file, name](Engine& e) { return Build(e, LevelData::Load(file, name)); });
  }
  return found;
}

}  // namespace ff
