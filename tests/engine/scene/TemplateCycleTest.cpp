/*
 * Checks that a template can't be spawned again while its own spawn is still going on, which would
 * otherwise recurse without end. Builders spawn their children through the engine, and the refusal
 * must log the chain of names from the outer template to the repeated one. Build counts show that
 * everything outside the closing link is still made, and that spawning one template several times
 * in turn is allowed.
 */
#include <gtest/gtest.h>

#include <map>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace ff {
namespace {

// A builder that makes a root named `name`, counts it in `builds` and spawns each of `children` under it.
Engine::TemplateBuilder Spawning(std::string name, std::vector<std::string> children,
                                 std::map<std::string, int>& builds) {
  // The builder is kept by the engine and called later, so it copies the name and the children.
  // `builds` is held by reference and must still exist at each spawn.
  return [name, children, &builds](Engine& e) {
    ++builds[name];
    GameObject* root = GameObject::Create(name);
    for (const std::string& c : children) e.Spawn(c, &root->transform());
    return root;
  };
}

TEST(TemplateCycle, IsRefusedWithTheChainNamed) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::vector<std::string>>> templates;
    std::string spawn;
    std::string message;
  };
  // In the second case the crate is spawned and finished before the wall begins, so it is built
  // but doesn't appear in the chain. The brick's attempt to spawn the level again closes the
  // cycle.
  const Case cases[] = {
      {"itself",
       {{"Props/Loop", {"Props/Loop"}}},
       "Props/Loop",
       "template cycle refused: \"Props/Loop\" -> \"Props/Loop\""},
      {"through others",
       {{"Levels/Level1", {"Props/Crate", "Props/Wall"}},
        {"Props/Wall", {"Props/Brick"}},
        {"Props/Brick", {"Levels/Level1"}},
        {"Props/Crate", {}}},
       "Levels/Level1",
       "template cycle refused: \"Levels/Level1\" -> \"Props/Wall\" -> \"Props/Brick\" -> \"Levels/Level1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    std::map<std::string, int> builds;
    for (const auto& [path, children] : c.templates)
      engine.RegisterTemplate(path, Spawning(path, children, builds));
    LogCapture log;
    GameObject* root = engine.Spawn(c.spawn);
    // The cycle is cut where it closes; everything before it is built once.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count(c.message), 1) << testing::PrintToString(log.Lines());
    // The refused spawn must not reach the builder, so the repeated template counts 1 as well. A
    // template that was never built would read as 0 here.
    for (const auto& [path, children] : c.templates) EXPECT_EQ(builds[path], 1) << path;
  }
}

TEST(TemplateCycle, ACreatedCallbackSpawningItsOwnTemplateIsRefused) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
  int spawned = 0;
  Engine engine;
  engine.RegisterTemplate("Effects/Echo", [&](Engine& e) {
    ++spawned;
    GameObject* o = GameObject::Create("Echo");
    // The builder has returned by the time this hook runs, but the outer Spawn has not, so the
    // template still counts as being spawned.
    o->Add<test::Probe>(journal, "echo")->onCreated = [&e] { e.Spawn("Effects/Echo"); };
    return o;
  });
  LogCapture log;
  EXPECT_NE(engine.Spawn("Effects/Echo"), nullptr);
  EXPECT_EQ(spawned, 1);
  EXPECT_TRUE(log.Contains("template cycle refused: \"Effects/Echo\" -> \"Effects/Echo\""));
}

TEST(TemplateCycle, RepeatedTemplatesThatDoNotNestAreNoCycle) {
  Engine engine;
  std::map<std::string, int> builds;
  engine.RegisterTemplate("Props/Tree", Spawning("Tree", {}, builds));
  // Each tree is finished before the next begins, so none is nested in another. Two rows of three
  // trees give the six builds expected below.
  engine.RegisterTemplate("Props/Row", Spawning("Row", {"Props/Tree", "Props/Tree", "Props/Tree"}, builds));
  LogCapture log;
  EXPECT_NE(engine.Spawn("Props/Row"), nullptr);
  EXPECT_NE(engine.Spawn("Props/Row"), nullptr);
  EXPECT_FALSE(log.Contains("cycle"));
  EXPECT_EQ(builds["Row"], 2);
  EXPECT_EQ(builds["Tree"], 6);
}

}  // namespace
}  // namespace ff
