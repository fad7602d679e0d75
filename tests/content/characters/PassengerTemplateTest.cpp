/*
 * Spawns passengers from their registered templates and checks what a ride relies on: the wired
 * controller parts, the order of body poses and the variety of outfits. Each test loads an empty
 * scene and registers the templates before it spawns anything. The pose test then drives the
 * animator as a ride would, while the outfit test compares shirt colours.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/characters/PassengerBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/level/PassengerController.h"

namespace ff {
namespace {

TEST(PassengerTemplate, BodyPlaysEveryPoseOfARideInOrder) {
  Engine engine;
  engine.RegisterScene(0, "Empty", [](Engine&) {});
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  PassengerBuilder::Register(engine);
  GameObject* p = engine.Spawn("Characters/Passenger/3");
  ASSERT_NE(p, nullptr);
  engine.RunFrames(2);
  auto* pc = p->Get<PassengerController>();
  ASSERT_TRUE(pc && pc->passengerAnim && pc->pickUpZone);
  ASSERT_NE(p->Get<Collider>(), nullptr);
  EXPECT_TRUE(p->Get<Collider>()->IsTrigger());
  Animator& a = *pc->passengerAnim;
  Transform& body = a.transform();
  EXPECT_EQ(body.Child(body.ChildCount() - 1)->gameObject().Name(), "LookTarget");

  struct Step {
    const char* trigger;  // or a bool change of "TaxiNear" when it starts with '+' or '-'
    const char* state;
  };
  // Each row starts from the state the row before it left, so the order matters. The same trigger
  // can lead to different states: "Idle" gives "Stand" after "GetOut" but "Done" after "Walk", and
  // the taxi leaving does not interrupt "Run".
  const Step steps[] = {{"", "Idle"},          {"+TaxiNear", "Wave"}, {"-TaxiNear", "Idle"},
                        {"+TaxiNear", "Wave"}, {"Run", "Run"},        {"-TaxiNear", "Run"},
                        {"Sit", "Sit"},        {"Go", "Ride"},        {"Panic", "Panic"},
                        {"", "Ride"},          {"EndRide", "GetOut"}, {"Idle", "Stand"},
                        {"Run", "Walk"},       {"Idle", "Done"}};
  for (const Step& s : steps) {
    std::string t = s.trigger;
    if (t.empty())
      engine.RunSeconds(2.5f);  // a panic lasts two seconds
    else if (t[0] == '+' || t[0] == '-')
      a.SetBool(t.substr(1), t[0] == '+');
    else
      a.SetTrigger(t);
    // The animator only moves on as frames run, so the state is read after two of them.
    engine.RunFrames(2);
    EXPECT_EQ(a.CurrentStateName(), s.state) << "after " << (t.empty() ? "waiting" : t);
  }
}

TEST(PassengerTemplate, SpawnsComeInVariedOutfits) {
  Engine engine;
  engine.RegisterScene(0, "Empty", [](Engine&) {});
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  PassengerBuilder::Register(engine);
  // A missing torso gives the clear colour, so two such spawns count as a repeated outfit and
  // fail.
  auto shirt = [](GameObject* o) {
    Transform* torso = o->transform().ChildByName("Person/Body/Torso");
    return torso ? torso->gameObject().Get<MeshRenderer>()->material->color : Color::Clear();
  };
  std::vector<Color> seen;
  // One spawn for each outfit: a repeat within this first round means that some outfit was passed
  // over.
  for (int i = 0; i < PassengerBuilder::OutfitCount(); ++i) {
    Color c = shirt(engine.Spawn("Characters/Passenger"));
    for (const Color& other : seen) EXPECT_FALSE(other == c) << "spawn " << i << " repeats an outfit";
    seen.push_back(c);
  }
  EXPECT_GE(seen.size(), 6u);
}

}  // namespace
}  // namespace ff
