/*
 * Reads a day and a night colour set from a data file and builds from them the fog, the sky
 * materials and one sun light. Loading and creating are separate steps, so each scene can choose
 * its own fog distances and sun angle for the same colours. EnvSettings receives both sets, so
 * either can be applied later without reading the file again.
 */
#include "content/scenes/ParkEnvironment.h"

#include "engine/data/DataReader.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "game/core/EnvSettings.h"

namespace ff {
namespace {

void ReadSet(DataReader& r, ParkEnvironment::Set& s) {
  r.Read("skyTop", s.skyTop);
  r.Read("skyHorizon", s.skyHorizon);
  r.Read("skyBottom", s.skyBottom);
  r.Read("ambient", s.ambient);
  r.Read("light", s.light);
}

}  // namespace

ParkEnvironment::Sets ParkEnvironment::Load(const std::string& path) {
  Sets sets;
  DataReader r = DataReader::FromFile(path, "environment.json");
  r.Object("day", [&](DataReader& o) { ReadSet(o, sets.day); });
  r.Object("night", [&](DataReader& o) { ReadSet(o, sets.night); });
  return sets;
}

EnvSettings* ParkEnvironment::Create(const Sets& sets, float fogStart, float fogEnd, const Vec3& sunEuler) {
  GameObject* env = GameObject::Create("Environment");
  auto* rs = env->Add<RenderSettings>();
  rs->fog = true;
  rs->fogFollowsSky = true;
  rs->fogStart = fogStart;
  rs->fogEnd = fogEnd;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEuler(sunEuler);
  auto* settings = env->Add<EnvSettings>();
  // One light serves day and night: EnvSettings holds it together with a colour for each.
  settings->dLight = sun->Add<Light>();
  settings->daySky = Material::Sky(sets.day.skyTop, sets.day.skyHorizon, sets.day.skyBottom);
  settings->dayAmbientColor = sets.day.ambient;
  settings->dayDLColor = sets.day.light;
  settings->nightSky = Material::Sky(sets.night.skyTop, sets.night.skyHorizon, sets.night.skyBottom);
  settings->nightAmbientColor = sets.night.ambient;
  settings->nightDLColor = sets.night.light;
  return settings;
}

}  // namespace ff
