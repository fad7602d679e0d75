/*
 * Turns a palette of six colours into a look and puts the day or the night look on the scene.
 * CreateEnvironment makes the objects, links them and fills both looks before it calls Apply,
 * which reads the stored choice and writes to the linked settings and sun. Apply leaves fog
 * distances and the sun's angle alone, so both looks share them.
 */
#include "content/scenes/DayNightSky.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"

namespace ff {

DayNightSky::Look DayNightSky::FromPalette(const Palette& p) {
  // Filled by position, so the order must stay that of Look's fields: sky, ambient, light, fog.
  return {Material::Sky(p.top, p.horizon, p.bottom), p.ambient, p.light, p.fog};
}

DayNightSky* DayNightSky::CreateEnvironment(float fogStart, float fogEnd, const Vec3& sunEuler,
                                            const Palette& day, const Palette& night) {
  GameObject* env = GameObject::Create("Environment");
  auto* rs = env->Add<RenderSettings>();
  rs->fog = true;
  rs->fogStart = fogStart;
  rs->fogEnd = fogEnd;
  GameObject* sunObj = GameObject::Create("Sun");
  sunObj->transform().SetLocalEuler(sunEuler);
  auto* sky = env->Add<DayNightSky>();
  sky->settings = rs;
  sky->sun = sunObj->Add<Light>();
  sky->day = FromPalette(day);
  sky->night = FromPalette(night);
  sky->Apply();
  return sky;
}

DayNightSky::Palette DayNightSky::DayPalette() {
  // The fog matches the horizon so far props melt into the sky instead of standing out as grey shapes.
  return {Color::FromBytes(72, 168, 246),  Color::FromBytes(196, 230, 252), Color::FromBytes(165, 214, 167),
          Color::FromBytes(112, 126, 146), Color::FromBytes(255, 244, 220), Color::FromBytes(200, 228, 248)};
}

DayNightSky::Palette DayNightSky::NightPalette() {
  return {Color::FromBytes(10, 20, 52),  Color::FromBytes(52, 68, 130),   Color::FromBytes(20, 40, 30),
          Color::FromBytes(62, 72, 120), Color::FromBytes(112, 128, 196), Color::FromBytes(40, 52, 100)};
}

void DayNightSky::Apply() {
  // The choice is read anew on each call, so a changed value shows only after another Apply.
  isDay_ = GlobalData::IsDayTime.Get() == 1;
  const Look& look = isDay_ ? day : night;
  if (settings) {
    settings->skyMaterial = look.sky;
    settings->ambientSkyColor = look.ambient;
    settings->fogColor = look.fog;
  }
  if (sun) sun->color = look.light;
}

}  // namespace ff
