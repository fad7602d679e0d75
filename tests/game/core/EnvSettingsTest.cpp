/*
 * Checks that the stored day or night choice reaches a scene's sky, ambient colour and light when
 * the component starts, and not afterwards. Build creates the environment and the sun, and the
 * first RunFrames applies the choice. Each test therefore sets the preference before or after that
 * frame and compares the scene with the day or night fields.
 */
#include "game/core/EnvSettings.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"

namespace ff {
namespace {

class EnvSettingsTest : public ::testing::Test {
 protected:
  Engine engine;
  RenderSettings* scene = nullptr;
  Light* sun = nullptr;
  EnvSettings* env = nullptr;

  // A scene whose own fog, light intensity and direction must survive the choice.
  void Build() {
    GameObject* o = GameObject::Create("Environment");
    scene = o->Add<RenderSettings>();
    scene->fogColor = Color(0.1f, 0.2f, 0.3f);
    scene->fogStart = 12;
    GameObject* s = GameObject::Create("Sun");
    s->transform().SetLocalEuler({30, 40, 0});
    sun = s->Add<Light>();
    sun->intensity = 0.7f;
    // The fields below are filled in after Add, which is early enough because the choice is
    // applied during the first frame, not on construction.
    env = o->Add<EnvSettings>();
    env->dLight = sun;
    env->daySky = Material::Sky(Color::White(), Color::White(), Color::White());
    env->dayAmbientColor = Color(0.9f, 0.9f, 0.9f);
    env->dayDLColor = Color(1, 1, 0.8f);
    env->nightSky = Material::Sky(Color::Black(), Color::Black(), Color::Black());
    env->nightAmbientColor = Color(0.1f, 0.1f, 0.2f);
    env->nightDLColor = Color(0.3f, 0.3f, 0.6f);
  }
};

TEST_F(EnvSettingsTest, OnlyAStoredOneMeansDay) {
  const std::pair<std::optional<int>, bool> cases[] = {
      {1, true}, {0, false}, {2, false}, {-1, false}, {std::nullopt, false}};
  for (const auto& [stored, day] : cases) {
    SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
    Prefs::UseInMemory();
    // The absent case leaves the key out of the new store, so the property's default of 0 decides
    // and gives night.
    if (stored) GlobalData::IsDayTime.Set(*stored);
    Build();
    engine.RunFrames(1);
    EXPECT_EQ(scene->skyMaterial, day ? env->daySky : env->nightSky);
    EXPECT_EQ(scene->ambientSkyColor, day ? env->dayAmbientColor : env->nightAmbientColor);
    EXPECT_EQ(sun->color, day ? env->dayDLColor : env->nightDLColor);
    EXPECT_EQ(scene->fogColor, Color(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(scene->fogStart, 12);
    EXPECT_FLOAT_EQ(sun->intensity, 0.7f);
    EXPECT_NEAR(sun->transform().Euler().x, 30, 1e-3f);
    // The next case builds its own environment and sun, so these two must go first, and the extra
    // frame lets the engine carry out the destruction.
    engine.Destroy(&scene->gameObject());
    engine.Destroy(&sun->gameObject());
    engine.RunFrames(1);
  }
}

TEST_F(EnvSettingsTest, AChoiceMadeWhileTheSceneRunsWaitsForTheNextStart) {
  Prefs::UseInMemory();
  Build();
  engine.RunFrames(1);
  GlobalData::IsDayTime.Set(1);
  engine.RunFrames(3);
  EXPECT_EQ(scene->skyMaterial, env->nightSky);
}

TEST_F(EnvSettingsTest, WithoutALightOnlyTheSceneChanges) {
  Prefs::UseInMemory();
  GlobalData::IsDayTime.Set(1);
  Build();
  // Clearing the light before the first frame makes the component start without one. The sun
  // itself still exists, and Build never sets its colour, so white means untouched.
  env->dLight = nullptr;
  engine.RunFrames(1);
  EXPECT_EQ(scene->skyMaterial, env->daySky);
  EXPECT_EQ(sun->color, Color::White());
}

}  // namespace
}  // namespace ff
