/*
 * Checks ray queries against boxes, spheres, capsules, triangle meshes and compound bodies, along
 * with bad arguments, triggers and a world that does not exist yet. Most tests place objects and
 * cast at once, without running a frame, so a query has to see newly added colliders by itself.
 * Expected distances are worked out by hand from the positions and sizes of the shapes.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace ff::test {
namespace {

class RaycastTest : public PhysicsTest {};

// Distances run from the origin to the near surface. The box is 2 deep around z = 10, so its face
// is at 10 - 1 = 9; the ball gives 5 - 1 = 4; the capsule is met on its side at 6 - 0.5 = 5.5. A
// length of 8.5 therefore stops short of the box. A ray starting inside the box ignores it and
// goes on to the capsule, 10 + 5.5 = 15.5 away.
TEST_F(RaycastTest, ReportsDistancePointNormalAndCollider) {
  GameObject* box = StaticBox("Box", {0, 0, 10}, {2, 2, 2});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition({5, 0, 0});
  ball->Add<SphereCollider>(1.0f);
  GameObject* pill = GameObject::Create("Pill");
  pill->transform().SetPosition({0, 0, -6});
  pill->Add<CapsuleCollider>(0.5f, 3.0f);

  struct Case {
    const char* name;
    Vec3 origin, dir;
    float length;
    bool hit;
    float distance;
    GameObject* object;
    Vec3 normal;
  };
  const Case cases[] = {
      {"box ahead", {0, 0, 0}, {0, 0, 1}, 20, true, 9, box, {0, 0, -1}},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, 20, true, 9, box, {0, 0, -1}},
      {"box beyond the length", {0, 0, 0}, {0, 0, 1}, 8.5f, false, 0, nullptr, {}},
      {"sphere to the right", {0, 0, 0}, {1, 0, 0}, 10, true, 4, ball, {-1, 0, 0}},
      {"capsule behind", {0, 0, 0}, {0, 0, -1}, 10, true, 5.5f, pill, {0, 0, 1}},
      {"nothing above", {0, 0, 0}, {0, 1, 0}, 100, false, 0, nullptr, {}},
      {"starting inside the box", {0, 0, 10}, {0, 0, 1}, 20, false, 0, nullptr, {}},
      {"starting inside the box toward the capsule",
       {0, 0, 10},
       {0, 0, -1},
       20,
       true,
       15.5f,
       pill,
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.origin, c.dir, c.length, hit), c.hit);
    // A miss has no hit data to compare.
    if (!c.hit) continue;
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);
    // The distance is in world units, not multiples of the direction: a direction of length 7
    // still has to report 9, so the expected point uses the normalised one.
    EXPECT_NEAR(Vec3::Distance(hit.point, c.origin + c.dir.Normalized() * c.distance), 0, 0.02f);
    // A dot product of 1 with a unit vector checks the direction of the normal and, if it is
    // aligned, its length.
    EXPECT_NEAR(Vec3::Dot(hit.normal, c.normal), 1, 1e-3f);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(&hit.collider->gameObject(), c.object);
    // These shapes have no Rigidbody, so there is no body to report.
    EXPECT_EQ(hit.body, nullptr);
  }
}

// The last cast repeats the ray with valid values and hits the box, which shows that the misses
// above come from the arguments and not from an empty path.
TEST_F(RaycastTest, BadArgumentsMissWithoutTouchingTheWorld) {
  StaticBox("Box", {0, 0, 3});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::Zero(), 10, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -5, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, NAN}, 10, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, INFINITY, hit));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
}

// Looks for the world before and after the cast, since a query must not create one as a side
// effect.
TEST_F(RaycastTest, WithoutAWorldNothingIsHit) {
  EXPECT_EQ(PhysicsWorld::Find(engine), nullptr);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
  EXPECT_EQ(PhysicsWorld::Find(engine), nullptr);
}

TEST_F(RaycastTest, TriggersAreSeeThrough) {
  GameObject* zone = StaticBox("Zone", {0, 0, 3}, {2, 2, 2});
  zone->Get<BoxCollider>()->SetTrigger(true);
  GameObject* wall = StaticBox("Wall", {0, 0, 8});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(&hit.collider->gameObject(), wall);
  // The last argument lets the ray report triggers. The zone's face at z = 2 then comes before the
  // wall's at 7.5.
  ASSERT_TRUE(PhysicsWorld::Of(engine).Raycast({0, 0, 0}, {0, 0, 1}, 20, hit, true));
  EXPECT_EQ(&hit.collider->gameObject(), zone);
}

// The nose has no Rigidbody of its own, so its hit names the nose as collider but the car's body
// as body. Its front face is at z = 3 + 0.5, which from z = 10 gives 6.5. The opposite ray meets
// the car's own box first.
TEST_F(RaycastTest, NamesThePartOfACompoundBodyThatWasHit) {
  GameObject* car = GameObject::Create("Car");
  car->transform().SetPosition({0, 5, 0});
  Rigidbody* rb = car->Add<Rigidbody>(10.0f);
  rb->SetUseGravity(false);
  car->Add<BoxCollider>(Vec3{1, 1, 1});
  GameObject* nose = GameObject::Create("Nose", &car->transform());
  nose->transform().SetLocalPosition({0, 0, 3});
  nose->Add<BoxCollider>(Vec3{1, 1, 1});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, 0, -1}, 20, hit));
  EXPECT_EQ(&hit.collider->gameObject(), nose);
  EXPECT_EQ(hit.body, rb);
  EXPECT_NEAR(hit.distance, 6.5f, 0.02f);
  ASSERT_TRUE(Physics::Raycast({0, 5, -10}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(&hit.collider->gameObject(), car);
}

// Moves and destruction are followed by a step before the next cast, while switching the object
// off or on has to show in the very next query.
TEST_F(RaycastTest, FollowsMovedAndRemovedColliders) {
  GameObject* box = StaticBox("Box", {0, 0, 5});
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
  box->transform().SetPosition({0, 0, 20});
  Step();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
  box->transform().SetPosition({0, 0, 5});
  Step();
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
  box->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
  box->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
  engine.Destroy(box);
  Step();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
}

TEST_F(RaycastTest, StaysExactOnALargeGroundSlab) {
  Ground(4000);
  // The slab reaches 2000 units from its centre, so 1999 tests a spot one unit from the edge. The
  // tolerance is far tighter than for the small shapes above.
  for (float x : {-1500.0f, -3.3f, 0.0f, 0.7f, 250.0f, 1999.0f}) {
    SCOPED_TRACE(x);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 0.65f, x * 0.5f}, Vec3::Down(), 1.0f, hit));
    EXPECT_NEAR(hit.distance, 0.65f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
  }
}

TEST_F(RaycastTest, HitsATriangleMeshGround) {
  GameObject* road = GameObject::Create("Road");
  road->transform().SetPosition({0, 1, 0});
  // Both triangles are wound so that the cross product of their first two edges points up, toward
  // the ray. The mesh lies at y = 1, so a ray from y = 4 travels 3.
  road->Add<MeshCollider>(std::vector<Vec3>{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                          std::vector<int>{0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 4, 2}, Vec3::Down(), 10, hit));
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  EXPECT_EQ(&hit.collider->gameObject(), road);
  EXPECT_FALSE(Physics::Raycast({30, 4, 2}, Vec3::Down(), 10, hit));
}

TEST_F(RaycastTest, MeshWithBadIndicesKeepsTheGoodTriangles) {
  GameObject* road = GameObject::Create("Road");
  // Starts capturing before the mesh is added, so that a message logged while it is built is not
  // missed.
  LogCapture log;
  // Index 99 is out of range for four vertices, which spoils the second triangle; the lone 1 at
  // the end forms no triangle and is not counted in the message. The good triangle covers the half
  // where x is greater than z, so (3, -2) hits and (-3, 2) finds the gap.
  road->Add<MeshCollider>(std::vector<Vec3>{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                          std::vector<int>{0, 2, 1, 0, 3, 99, 1});
  EXPECT_TRUE(Physics::Raycast({3, 4, -2}, Vec3::Down(), 10));
  EXPECT_FALSE(Physics::Raycast({-3, 4, 2}, Vec3::Down(), 10));
  EXPECT_TRUE(log.Contains("skipped 1 triangles"));
}

}  // namespace
}  // namespace ff::test
