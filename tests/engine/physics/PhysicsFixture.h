/*
 * Supplies the physics tests with an engine of their own, helpers for building simple scenes, and
 * a recorder for contact callbacks. GoogleTest makes a new fixture object for each test, so the
 * engine member does not carry over from one to the next. A test adds ContactLog to an object,
 * steps the engine, then reads the recorded events in the order they came.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "tests/support/Ground.h"

namespace ff::test {

// Records the physics callbacks its object receives as "<event>:<other object name>".
class ContactLog : public Component {
  FF_COMPONENT(ContactLog)
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  std::function<void(Collider&)> onStay;
  // Matches the whole text, so "enter:Box" does not count "enter:Box2".
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& s : events) n += s == e;
    return n;
  }

 protected:
  void OnTriggerEntered(Collider& o) override { events.push_back("enter:" + o.gameObject().Name()); }
  // onStay lets a test act in the middle of the callback; the event is recorded first, so the
  // handler already finds it in events.
  void OnTriggerStays(Collider& o) override {
    events.push_back("stay:" + o.gameObject().Name());
    if (onStay) onStay(o);
  }
  void OnTriggerExited(Collider& o) override { events.push_back("exit:" + o.gameObject().Name()); }
  void OnCollisionBegan(const Collision& c) override {
    events.push_back("hit:" + c.otherObject->Name());
    collisions.push_back(c);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;

  // A flat static slab whose top face is at y = 0.
  GameObject* Ground(float size = 200) { return testing::Ground(size); }
  GameObject* StaticBox(const std::string& name, const Vec3& at, const Vec3& size = Vec3::One()) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    g->Add<BoxCollider>(size);
    return g;
  }
  GameObject* DynamicBox(const std::string& name, const Vec3& at, float mass = 1,
                         const Vec3& size = Vec3::One()) {
    // A dynamic box is a static box given a Rigidbody afterwards, so its collider exists before
    // the body.
    GameObject* g = StaticBox(name, at, size);
    g->Add<Rigidbody>(mass);
    return g;
  }
  // One frame that runs exactly one physics step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(Time::FixedStep);
  }
};

}  // namespace ff::test
