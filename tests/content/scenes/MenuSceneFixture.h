#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/scenes/SceneCatalog.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"
#include "tests/support/UiClick.h"

namespace ff {

// Every shipped scene registered over an in-memory store, with input, and the menu pressed as a player does.
class MenuSceneFixture : public ::testing::Test {
 protected:
  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());

  void SetUp() override {
    Prefs::UseInMemory();
    SceneCatalog::RegisterAll(engine);
  }
  void TearDown() override { Prefs::Use(nullptr); }

  void LoadMenu() {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    engine.RunFrames(2);
  }
  GameObject* At(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    EXPECT_NE(o, nullptr) << "nothing at " << path;
    return o;
  }
  // Taps the control the way a player would: at its centre, which must not be covered.
  void Click(const std::string& path) { ff::testing::Click(engine, path); }
  std::string Text(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    return o && o->Get<Label>() ? o->Get<Label>()->Text() : "<no label at " + path + ">";
  }
  bool Open(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    return o && o->IsActive();
  }
};

}  // namespace ff
