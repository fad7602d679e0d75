#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace ff {

class Collider;
class Rigidbody;
class WheelCollider;

// The engine's physics: a Bullet world stepped once per engine fixed step, after the components' physics-step
// calls. After each step it reports trigger enter/stay/exit and collision begin to the components of the
// colliders' objects (and of the body's object when the collider is a part of a body elsewhere in the tree).
class PhysicsWorld : public EngineSystem {
 public:
  // Broad-phase groups: moving bodies, static colliders, kinematic bodies, triggers. Ray queries select
  // among them by mask.
  static constexpr int kDynamicGroup = 1;
  static constexpr int kStaticGroup = 2;
  static constexpr int kKinematicGroup = 4;
  static constexpr int kTriggerGroup = 16;
  // Everything that is not a trigger.
  static constexpr int kSolidGroups = kDynamicGroup | kStaticGroup | kKinematicGroup;

  // The engine's world, made when first needed.
  static PhysicsWorld& Of(Engine& engine);
  static PhysicsWorld* Find(const Engine& engine);

  PhysicsWorld();
  ~PhysicsWorld() override;

  void PhysicsStep(float fixedStep) override;

  void SetGravity(const Vec3& g);
  Vec3 Gravity() const { return gravity_; }
  // The closest non-trigger collider along the ray; direction need not be normalised.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               bool includeTriggers = false);
  // The closest collider whose group is in groupMask along the ray.
  bool RaycastGroups(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                     int groupMask);
  long long StepCount() const { return steps_; }
  int BodyCount() const { return static_cast<int>(bodies_.size()); }
  int ColliderCount() const { return static_cast<int>(colliders_.size()); }
  // Touching collider pairs after the last step.
  int TouchCount() const { return static_cast<int>(previous_.size()); }

  // Used by the components.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);
  void MarkDirty(Collider* c);
  void MarkDirty(Rigidbody* b);
  // Re-adds a body after its kind (kinematic or dynamic) changed.
  void Refilter(Rigidbody* b);
  // Builds and rebuilds bodies and shapes after components came, went or changed.
  void SyncStructure();
  btDiscreteDynamicsWorld& World() { return *world_; }
  // The collider of a Bullet object, with the compound child index for bodies.
  static Collider* ColliderOf(const btCollisionObject* o, int childIndex);

 private:
  struct Impl;
  struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
  };
  struct Touch {
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // as seen from a
  };
  enum class Event { Entered, Stays, Exited, Began };

  void SyncPoses();
  void WriteBack();
  void CollectTouches();
  void Dispatch();
  void Deliver(Event ev, Collider* self, Collider* other, const Touch& t, bool selfIsA);
  void BuildStandalone(Collider* c);
  void BuildBody(Rigidbody* b);
  void DropStandalone(Collider* c);
  void DropBody(Rigidbody* b);
  Rigidbody* HostFor(Collider* c) const;

  std::unique_ptr<Impl> impl_;
  btDiscreteDynamicsWorld* world_ = nullptr;
  Vec3 gravity_{0, -9.81f, 0};
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<WheelCollider*> wheels_;
  std::vector<Collider*> dirtyColliders_;
  std::vector<Rigidbody*> dirtyBodies_;
  bool wheelsDirty_ = false;
  std::vector<Touch> touches_;  // touching pairs after the last step, in discovery order
  std::vector<Touch> previous_;
  std::unordered_map<PairKey, size_t, PairHash> previousIndex_;
  std::unordered_map<PairKey, size_t, PairHash> currentIndex_;
  long long steps_ = 0;
};

}  // namespace ff
