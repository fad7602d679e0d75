/*
 * Checks what components hear when colliders meet: enter, stay and exit for triggers, and one hit
 * with contact details for solid collisions. ContactLog components note the events as text such as
 * "enter:Car", and the tests step the world and count the entries. For a trigger pair the first
 * step in touch gives enter, later ones give stay, and parting gives exit. Other tests change the
 * world from inside a callback, or switch objects and components off during contact.
 */
#include "tests/engine/physics/PhysicsFixture.h"

namespace ff::test {
namespace {

class ContactTest : public PhysicsTest {
 protected:
  // A static trigger volume, 4 x 2 x 4, standing on the ground at z.
  GameObject* Zone(float z) {
    // The centre at height 1 puts the bottom at y = 0, and the zone reaches 2 m either way along
    // z.
    GameObject* zone = StaticBox("Zone", {0, 1, z}, {4, 2, 4});
    zone->Get<BoxCollider>()->SetTrigger(true);
    return zone;
  }
};

TEST_F(ContactTest, BodyInATriggerStaysEveryStepThenExits) {
  Ground();
  GameObject* zone = Zone(0);
  ContactLog* zoneLog = zone->Add<ContactLog>();
  GameObject* car = DynamicBox("Car", {0, 0.5f, 0}, 5);
  ContactLog* carLog = car->Add<ContactLog>();

  Step(10);
  EXPECT_EQ(zoneLog->Count("enter:Car"), 1);
  // Ten steps in touch are one enter and nine stays; the enter step does not count as a stay.
  EXPECT_EQ(zoneLog->Count("stay:Car"), 9);
  EXPECT_EQ(carLog->Count("enter:Zone"), 1);
  EXPECT_EQ(carLog->Count("stay:Zone"), 9);
  // The trigger is no obstacle, and the ground is no trigger.
  EXPECT_EQ(zoneLog->Count("hit:Ground"), 0);
  EXPECT_EQ(carLog->Count("hit:Zone"), 0);

  // The zone ends at z = 2, so the car is now well clear of it.
  car->transform().SetPosition({0, 0.5f, 10});
  Step(3);
  EXPECT_EQ(zoneLog->Count("exit:Car"), 1);
  EXPECT_EQ(carLog->Count("exit:Zone"), 1);
  // Still nine: the step that notices the parting reports an exit and no further stay.
  EXPECT_EQ(zoneLog->Count("stay:Car"), 9);
  EXPECT_EQ(zoneLog->events.back(), "exit:Car");
}

TEST_F(ContactTest, EachTouchingColliderStaysOncePerStep) {
  Ground();
  GameObject* zone = Zone(0);
  ContactLog* log = zone->Add<ContactLog>();
  GameObject* car = GameObject::Create("Car");
  car->transform().SetPosition({0, 0.5f, 0});
  car->Add<Rigidbody>(10.0f);
  // The parts span x -1.3 to -0.3 and 0.3 to 1.3, so both lie inside the zone.
  for (float x : {-0.8f, 0.8f}) {
    GameObject* part = GameObject::Create(x < 0 ? "Left" : "Right", &car->transform());
    part->transform().SetLocalPosition({x, 0, 0});
    part->Add<BoxCollider>(Vec3{1, 1, 1});
  }
  // The body's own object hears about each of its parts.
  ContactLog* carLog = car->Add<ContactLog>();
  Step(6);
  EXPECT_EQ(log->Count("stay:Left"), 5);
  EXPECT_EQ(log->Count("stay:Right"), 5);
  // Six steps give five stays per part, and the body's object hears both parts: 2 x 5 = 10.
  EXPECT_EQ(carLog->Count("stay:Zone"), 10);
}

TEST_F(ContactTest, TriggerOnAMovingBodyTravelsWithIt) {
  Ground();
  StaticBox("Kerb", {0, 0.5f, 1.5f});
  GameObject* taxi = DynamicBox("Taxi", {0, 0.5f, -1}, 10);
  GameObject* sensor = GameObject::Create("Sensor", &taxi->transform());
  // The sensor reaches 1 m each way and so dips to y = -0.5, into the ground, without raising an
  // enter. What it does meet is heard by the log on the taxi, not on the child.
  sensor->Add<BoxCollider>(Vec3{2, 2, 2})->SetTrigger(true);
  ContactLog* taxiLog = taxi->Add<ContactLog>();
  Step(5);
  // Neither its own body nor static colliders wake a trigger.
  EXPECT_EQ(taxiLog->events, std::vector<std::string>{"hit:Ground"});
  GameObject* ball = DynamicBox("Ball", {3, 0.5f, 4}, 1);
  ball->Get<Rigidbody>()->SetUseGravity(false);
  // Now in line with the ball along x, but the sensor's front is at z = 1, still short of it.
  taxi->transform().SetPosition({3, 0.5f, 0});
  Step(3);
  EXPECT_EQ(taxiLog->Count("enter:Ball"), 0);
  // The front reaches 2.5 + 1 = 3.5, where it meets the ball centred at z = 4.
  taxi->transform().SetPosition({3, 0.5f, 2.5f});
  Step(3);
  EXPECT_EQ(taxiLog->Count("enter:Ball"), 1);
  EXPECT_EQ(taxiLog->Count("enter:Taxi"), 0);
}

TEST_F(ContactTest, TriggerOnAKinematicBodyMeetsTheStaticWorld) {
  GameObject* ground = Ground();
  GameObject* foot = GameObject::Create("Foot");
  foot->transform().SetPosition({0, 1, 0});
  foot->Add<Rigidbody>(1.0f)->SetKinematic(true);
  // Half the height is 0.05, so at y = 1 the trigger is clear of the ground, while at y = 0.02 its
  // bottom lies at -0.03, inside it.
  foot->Add<BoxCollider>(Vec3{0.2f, 0.1f, 0.3f})->SetTrigger(true);
  ContactLog* footLog = foot->Add<ContactLog>();
  ContactLog* groundLog = ground->Add<ContactLog>();
  Step(3);
  EXPECT_TRUE(footLog->events.empty());
  foot->transform().SetPosition({0, 0.02f, 0});  // the step down
  Step(2);
  EXPECT_EQ(footLog->events, (std::vector<std::string>{"enter:Ground", "stay:Ground"}));
  EXPECT_EQ(groundLog->Count("enter:Foot"), 1);
  foot->transform().SetPosition({0, 0.5f, 0});
  Step(1);
  EXPECT_EQ(footLog->events.back(), "exit:Ground");
  foot->transform().SetPosition({0, 0.02f, 0});
  Step(1);
  // Coming back after an exit is a new meeting, so it starts with an enter again.
  EXPECT_EQ(footLog->Count("enter:Ground"), 2);
}

TEST_F(ContactTest, CollisionBeginCarriesTheOtherSideAndContactPoints) {
  Ground();
  GameObject* wall = StaticBox("Wall", {0, 1, 6}, {4, 2, 1});
  ContactLog* wallLog = wall->Add<ContactLog>();
  GameObject* car = DynamicBox("Car", {0, 0.5f, 0}, 5);
  ContactLog* carLog = car->Add<ContactLog>();
  // The gap of about 5 m takes some 0.6 s at 8 m/s, and the 60 steps cover 1.2 s, which leaves
  // room for friction.
  car->Get<Rigidbody>()->SetVelocity({0, 0, 8});
  Step(60);

  // A hit marks the beginning of contact, so leaning on the wall afterwards adds no more.
  ASSERT_EQ(carLog->Count("hit:Wall"), 1);
  ASSERT_EQ(wallLog->Count("hit:Car"), 1);
  EXPECT_EQ(carLog->Count("hit:Ground"), 1);
  const Collision* hit = nullptr;
  for (auto& c : carLog->collisions)
    if (c.otherObject == wall) hit = &c;
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->other, wall->Get<BoxCollider>());
  // The wall has a collider but no Rigidbody, so there is no other body to report.
  EXPECT_EQ(hit->otherBody, nullptr);
  ASSERT_FALSE(hit->contacts.empty());
  // The wall's near face is at z = 5.5; the normal points back at the car.
  EXPECT_NEAR(hit->contacts[0].point.z, 5.5f, 0.1f);
  EXPECT_NEAR(hit->contacts[0].normal.z, -1, 0.05f);
  const Collision& seenByWall = wallLog->collisions.back();
  EXPECT_EQ(seenByWall.otherBody, car->Get<Rigidbody>());
  // The normal is turned for each receiver to point towards it: -1 for the car, +1 for the wall.
  EXPECT_NEAR(seenByWall.contacts[0].normal.z, 1, 0.05f);
}

// Knocks a kinematic obstacle away when it is hit, from inside the collision callback.
class Knocker : public Component {
  FF_COMPONENT(Knocker)
 public:
  int knocked = 0;

 protected:
  void OnCollisionBegan(const Collision& c) override {
    // Static colliders arrive with a null otherBody, so they are left out before it is used.
    if (c.otherObject->Tag() != "Obstacle" || !c.otherBody) return;
    // This has to come before the impulse, because a kinematic body ignores forces.
    c.otherBody->SetKinematic(false);
    Vec3 away = (c.otherObject->transform().Position() - transform().Position()).Normalized();
    // On the 20 kg crate this is a jump to 20 m/s, twice the car's speed, so the crate pulls away
    // and is not hit again.
    c.otherBody->AddImpulse(away * 400.0f);
    ++knocked;
  }
};

TEST_F(ContactTest, ObstacleMadeDynamicInsideTheCallbackFliesOff) {
  Ground();
  GameObject* crate = DynamicBox("Crate", {0, 0.5f, 5}, 20);
  crate->SetTag("Obstacle");
  crate->Get<Rigidbody>()->SetKinematic(true);
  GameObject* car = DynamicBox("Car", {0, 0.5f, 0}, 200, {1.5f, 1, 2});
  Knocker* knocker = car->Add<Knocker>();
  car->Get<Rigidbody>()->SetVelocity({0, 0, 10});
  // The car needs about 0.35 s to close the gap. The remaining 0.45 s at 20 m/s carry the crate
  // some 9 m, past z = 10.
  Step(40);
  EXPECT_EQ(knocker->knocked, 1);
  EXPECT_FALSE(crate->Get<Rigidbody>()->IsKinematic());
  EXPECT_GT(crate->transform().Position().z, 10.0f);
}

TEST_F(ContactTest, DisabledComponentsHearNothing) {
  Ground();
  GameObject* zone = Zone(0);
  ContactLog* log = zone->Add<ContactLog>();
  log->SetEnabled(false);
  DynamicBox("Car", {0, 0.5f, 0});
  Step(5);
  EXPECT_TRUE(log->events.empty());
  log->SetEnabled(true);
  Step(1);
  // The contact went on while the log was off, so the first step after enabling it brings a stay.
  EXPECT_EQ(log->Count("stay:Car"), 1);
}

TEST_F(ContactTest, CallbackMayDestroyAndDisableSafely) {
  Ground();
  GameObject* zone = Zone(0);
  ContactLog* log = zone->Add<ContactLog>();
  GameObject* a = DynamicBox("A", {-1, 0.5f, 0});
  GameObject* b = DynamicBox("B", {1, 0.5f, 0});
  Step(3);
  // The first stay destroys both bodies and switches the zone's collider off.
  int calls = 0;
  // The lambda captures locals by reference, so it must be taken off before they go out of scope.
  log->onStay = [&](Collider&) {
    ++calls;
    engine.Destroy(a);
    engine.Destroy(b);
    zone->Get<BoxCollider>()->SetEnabled(false);
  };
  Step(1);
  // Both bodies were due a stay in this step. The second call is dropped because its pair was
  // destroyed by the first.
  EXPECT_EQ(calls, 1);
  log->onStay = nullptr;
  Step(5);
  // Three steps gave each body an enter and two stays, four stays in all, and the callback step
  // added one.
  EXPECT_EQ(log->Count("stay:A") + log->Count("stay:B"), 4 + 1);
  EXPECT_EQ(PhysicsWorld::Of(engine).BodyCount(), 0);
}

TEST_F(ContactTest, LeavingByDeactivationEndsThePair) {
  Ground();
  GameObject* zone = Zone(0);
  ContactLog* log = zone->Add<ContactLog>();
  GameObject* car = DynamicBox("Car", {0, 0.5f, 0});
  Step(3);
  // The car does not move away; being switched off has to end the pair, and the zone is told.
  car->SetActive(false);
  Step(2);
  EXPECT_EQ(log->Count("exit:Car"), 1);
  car->SetActive(true);
  Step(2);
  // The ended pair is not resumed: switching the car on again makes a second enter.
  EXPECT_EQ(log->Count("enter:Car"), 2);
}

}  // namespace
}  // namespace ff::test
