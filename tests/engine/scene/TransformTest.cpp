/*
 * Checks how transforms combine along a chain of parents: world poses, reparenting, child lookup,
 * facing, activity and the pose stamp. The tests create an Engine first, then build small
 * hierarchies with GameObject::Create, whose optional second argument is the parent transform.
 * They set local or world values at one level and read the result at another, comparing positions
 * and directions within a tolerance because the rotations are worked out in floats. The pose stamp
 * test differs in that it runs a table of changes over one shared hierarchy, so the order of its
 * rows matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/scene/Engine.h"
#include "tests/support/Near.h"

using namespace ff;
using ff::testing::ExpectNear;

namespace {

TEST(Transform, WorldPoseComposesThroughParents) {
  Engine e;
  auto* car = GameObject::Create("Car");
  car->transform().SetPosition({10, 0, 0});
  // A turn of 90 about y takes local +z to world +x and local +x to world -z, so the car's left is
  // world +z.
  car->transform().SetRotation(Quat::Euler(0, 90, 0));
  auto* seat = GameObject::Create("Seat", &car->transform());
  seat->transform().SetLocalPosition({0, 1, 2});  // two ahead of the car, which faces +x
  // The local offset (0, 1, 2) turns into (2, 1, 0), and the car's position adds 10 to x.
  ExpectNear(seat->transform().Position(), {12, 1, 0});
  ExpectNear(seat->transform().Forward(), Vec3::Right());
  ExpectNear(car->transform().PointToLocal({12, 1, 0}), {0, 1, 2});
  ExpectNear(car->transform().PointToWorld(car->transform().PointToLocal({3, 4, 5})), {3, 4, 5});
  // A point on the car's left reads a negative sideways coordinate.
  EXPECT_LT(car->transform().PointToLocal({10, 0, 5}).x, 0);
}

// The pose read in one walk is the one the three separate reads give, through a scaled, turned chain.
TEST(Transform, WorldPoseInOneWalkMatchesTheSeparateReads) {
  Engine e;
  auto* a = GameObject::Create("A");
  a->transform().SetPosition({5, 1, -2});
  a->transform().SetRotation(Quat::Euler(10, 45, 0));
  a->transform().SetLocalScale({2, 1, 3});
  auto* b = GameObject::Create("B", &a->transform());
  b->transform().SetLocalPosition({1, 2, 3});
  b->transform().SetLocalEuler({0, -30, 20});
  // A negative, uneven scale below a turned and unevenly scaled parent is where a shortcut in
  // combining the chain would show.
  b->transform().SetLocalScale({0.5f, -1, 1});
  auto* c = GameObject::Create("C", &b->transform());
  c->transform().SetLocalPosition({-4, 0, 1});
  // Covers a root, which has no parent to walk to, and an object two levels down.
  for (const Transform* t : {&a->transform(), &c->transform()}) {
    Vec3 p, s;
    Quat r;
    t->WorldPose(p, r, s);
    ExpectNear(p, t->Position());
    ExpectNear(s, t->LossyScale());
    // Compares a turned vector and not the quaternions themselves, since a quaternion and its
    // negation are the same rotation. The three different components make a swapped or flipped
    // axis visible.
    ExpectNear(r * Vec3(1, 2, 3), t->Rotation() * Vec3(1, 2, 3));
  }
}

TEST(Transform, ReparentKeepsOrResetsTheWorldPose) {
  Engine e;
  auto* a = GameObject::Create("A");
  a->transform().SetPosition({5, 0, 5});
  a->transform().SetRotation(Quat::Euler(0, 45, 0));
  a->transform().SetLocalScale({2, 2, 2});
  auto* b = GameObject::Create("B");
  b->transform().SetPosition({1, 2, 3});

  // Keeping the world pose means new local values: under a parent scaled by 2, a world scale of 1
  // needs a local scale of 0.5.
  b->transform().SetParent(&a->transform(), true);
  ExpectNear(b->transform().Position(), {1, 2, 3});
  ExpectNear(b->transform().LossyScale(), {1, 1, 1});
  // Detaching has to undo that conversion, so the world position comes back unchanged.
  b->transform().SetParent(nullptr, true);
  ExpectNear(b->transform().Position(), {1, 2, 3});

  // Without keeping the pose, the local values stay and are now read relative to the new parent.
  // With no parent before, b's local position was its world position, (1, 2, 3).
  b->transform().SetParent(&a->transform(), false);
  ExpectNear(b->transform().LocalPosition(), {1, 2, 3});
  EXPECT_EQ(a->transform().Child(0), &b->transform());
  EXPECT_EQ(&b->transform().Root(), &a->transform());
  // A cycle is refused.
  a->transform().SetParent(&b->transform());
  // Here b is already a child of a. Had the call been accepted, following Parent() upwards from
  // either one would never reach null.
  EXPECT_EQ(a->transform().Parent(), nullptr);
}

TEST(Transform, ChildrenByIndexNameAndPath) {
  Engine e;
  auto* root = GameObject::Create("Timer");
  GameObject::Create("Text", &root->transform());
  auto* fill = GameObject::Create("Fill", &root->transform());
  GameObject::Create("Glow", &fill->transform());
  // Indices follow the order of creation, so Text is 0 and Fill is 1; an index past the end or
  // below 0 gives null.
  EXPECT_EQ(root->transform().Child(1), &fill->transform());
  EXPECT_EQ(root->transform().Child(2), nullptr);
  EXPECT_EQ(root->transform().Child(-1), nullptr);
  EXPECT_EQ(root->transform().ChildByName("Fill"), &fill->transform());
  // A slash goes down one level, so this finds a grandchild. If a later part of the path is not
  // found the result is null, not the part reached so far.
  EXPECT_NE(root->transform().ChildByName("Fill/Glow"), nullptr);
  EXPECT_EQ(root->transform().ChildByName("Fill/Nope"), nullptr);
  EXPECT_EQ(fill->Path(), "Timer/Fill");
}

TEST(Transform, LookAtFacesTheTarget) {
  Engine e;
  auto* cam = GameObject::Create("Cam");
  cam->transform().SetPosition({0, 5, -10});
  cam->transform().LookAt(Vec3{0, 0, 0});
  // The direction is target minus position: (0, 0, 0) - (0, 5, -10) = (0, -5, 10), scaled to
  // length 1.
  ExpectNear(cam->transform().Forward(), Vec3(0, -5, 10).Normalized());
  // A level right axis means that the view is pitched down without any roll.
  EXPECT_NEAR(Vec3::Dot(cam->transform().Right(), Vec3::Up()), 0, 1e-5f);
}

TEST(Transform, DeactivatingAParentHidesChildrenFromTheHierarchy) {
  Engine e;
  auto* p = GameObject::Create("P");
  auto* c = GameObject::Create("C", &p->transform());
  p->SetActive(false);
  // The object's own flag is untouched; IsActive also takes the parents into account.
  EXPECT_TRUE(c->IsActiveSelf());
  EXPECT_FALSE(c->IsActive());
  auto* other = GameObject::Create("O");
  c->transform().SetParent(&other->transform());
  // Moving under an active parent is enough to make it active again, though P is still inactive
  // and nothing was set on the child.
  EXPECT_TRUE(c->IsActive());
}

// The pose stamp of a seat on a car in a park grows with every change that can move the seat, and stays
// as it is for changes elsewhere (a sibling, the seat's own children) and for plain reads.
TEST(Transform, PoseStampGrowsWithEveryChangeAlongTheChain) {
  Engine e;
  auto* park = GameObject::Create("Park");
  auto* car = GameObject::Create("Car", &park->transform());
  auto* seat = GameObject::Create("Seat", &car->transform());
  auto* wheel = GameObject::Create("Wheel", &car->transform());
  auto* cushion = GameObject::Create("Cushion", &seat->transform());
  auto* garage = GameObject::Create("Garage");
  Transform& t = seat->transform();
  // One change to the hierarchy and whether the seat's stamp must grow from it. Where moves is
  // false the stamp must stay exactly equal.
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool moves;
  };
  // The rows run in order on the same objects, and each starts from what the earlier ones left.
  // The lambdas hold references to the locals above, so they are valid only inside this test.
  const Case cases[] = {
      {"read the pose", [&] { (void)t.Position(), (void)t.Rotation(), (void)t.LossyScale(); }, false},
      {"move a sibling",
       [&] {
         wheel->transform().SetLocalPosition({1, 0, 0});
       },
       false},
      {"move a child",
       [&] {
         // Setting a world position on the cushion depends on the seat's pose, but must not count
         // as a change to the seat.
         cushion->transform().SetPosition({0, 2, 0});
       },
       false},
      {"set its own local position",
       [&] {
         t.SetLocalPosition({0, 1, 0});
       },
       true},
      {"set its own local rotation",
       [&] {
         t.SetLocalEuler({0, 30, 0});
       },
       true},
      {"set its own scale",
       [&] {
         t.SetLocalScale({2, 2, 2});
       },
       true},
      {"set its world position",
       [&] {
         // The world position is converted into a local one under the car, so this changes the
         // seat alone and still has to raise its stamp.
         t.SetPosition({3, 0, 0});
       },
       true},
      {"turn it", [&] { t.RotateBy(Quat::Euler(0, 5, 0)); }, true},
      {"move the car",
       [&] {
         // From here the change is made above the seat, whose own local values stay as they are;
         // the stamp has to reflect its ancestors too.
         car->transform().Translate({0, 0, 1});
       },
       true},
      {"turn the park", [&] { park->transform().SetRotation(Quat::Euler(0, 90, 0)); }, true},
      {"scale the park",
       [&] {
         park->transform().SetLocalScale({1, 2, 1});
       },
       true},
      {"move the car to the garage", [&] { car->transform().SetParent(&garage->transform()); }, true},
      {"move the old park",
       [&] {
         // The car took the seat along to the garage in the row before, so the park is no longer
         // above it. Moving these two rows apart or swapping them would change the expected
         // result.
         park->transform().SetLocalPosition({9, 9, 9});
       },
       false},
      {"take the seat out without keeping its pose", [&] { t.SetParent(nullptr, false); }, true},
  };
  for (const Case& c : cases) {
    // Read just before the change, so a row is judged by its own effect and not by those of
    // earlier rows.
    const std::uint64_t before = t.PoseStamp();
    c.apply();
    if (c.moves)
      EXPECT_GT(t.PoseStamp(), before) << c.change;
    else
      EXPECT_EQ(t.PoseStamp(), before) << c.change;
  }
  // A new child under a parent that has long stood still has a stamp of its own.
  auto* belt = GameObject::Create("Belt", &t);
  // The belt was never moved, so being created under the seat must by itself give it a later stamp
  // than its parent's.
  EXPECT_GT(belt->transform().PoseStamp(), t.PoseStamp());
}

}  // namespace
