/*
 * Keeps a Bullet world in step with the scene's bodies, colliders and wheels. Add and remove calls
 * only register a component and mark what it affects; SyncStructure later builds the Bullet
 * objects, before a step or a ray query needs them. In a step, transforms changed by game code go
 * into Bullet, stored forces and wheel forces are applied, the world advances, and dynamic bodies
 * write their poses back before touches are collected and dispatched. The synced pose kept on each
 * component tells a move by game code from the world's own write-back.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace ff {

using namespace physics_internal;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (PhysicsWorld* w = engine.System<PhysicsWorld>()) return *w;
  return *engine.AddSystem(std::make_unique<PhysicsWorld>());
}

// Unlike Of, this never creates the world, so the result is null until something has asked for it
// through Of.
PhysicsWorld* PhysicsWorld::Find(const Engine& engine) {
  return engine.System<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  world_ = &impl_->world;
  world_->setGravity(bt::V(gravity_));
  // Static colliders sleep; only what moves needs its bounds refreshed each step.
  world_->setForceUpdateAllAabbs(false);
}

// Clearing world_ matters beyond tidiness: a wheel that outlives the world tests it in its
// destructor and would otherwise call into freed memory.
PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the engine drops its systems; detach any that did not.
  for (WheelCollider* w : wheels_) {
    w->world_ = nullptr;
    w->body_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    DropBody(b);
    b->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    DropStandalone(c);
    c->world_ = nullptr;
    c->host_ = nullptr;
  }
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(bt::V(g));
  // Bullet's setGravity also pushes the new value onto active bodies in the world, so those with
  // gravity switched off must be set back to zero.
  for (Rigidbody* b : bodies_)
    if (b->body_ && !b->gravity_) b->body_->setGravity(btVector3(0, 0, 0));
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->world_ == this) return;
  c->world_ = this;
  colliders_.push_back(c);
  MarkDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (c->world_ != this) return;
  // The host's compound still has this collider as a child, so the host needs rebuilding.
  if (c->host_ && c->childIndex_ >= 0) MarkDirty(c->host_);
  DropStandalone(c);
  // The world takes ownership of the shape because the host's compound may point at it until that
  // rebuild.
  if (c->shape_) impl_->retired.push_back(std::move(c->shape_));
  c->host_ = nullptr;
  c->childIndex_ = -1;
  c->world_ = nullptr;
  c->dirty_ = false;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), c),
                        dirtyColliders_.end());
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  if (b->world_ == this) return;
  b->world_ = this;
  bodies_.push_back(b);
  MarkDirty(b);
  // Colliders below the new body may now belong to it.
  for (Collider* c : colliders_)
    if (&c->gameObject() == &b->gameObject() || c->transform().IsChildOf(b->transform())) MarkDirty(c);
  wheelsDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  if (b->world_ != this) return;
  for (Collider* c : colliders_)
    if (c->host_ == b) {
      // With its host cleared and marked dirty, the collider is placed afresh in the next
      // structure pass and keeps no pointer to the departing body.
      c->host_ = nullptr;
      c->childIndex_ = -1;
      MarkDirty(c);
    }
  DropBody(b);
  b->world_ = nullptr;
  b->dirty_ = false;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), b), dirtyBodies_.end());
  for (WheelCollider* w : wheels_)
    if (w->body_ == b) w->body_ = nullptr;
  wheelsDirty_ = true;
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
  if (w->world_ == this) return;
  w->world_ = this;
  wheels_.push_back(w);
  wheelsDirty_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
  if (w->world_ != this) return;
  if (w->body_) {
    // The length of this list divides the body's mass among its wheels, so a wheel left behind
    // would weaken the tyre forces of the others.
    auto& list = w->body_->wheels_;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
  }
  w->world_ = nullptr;
  w->body_ = nullptr;
  w->grounded_ = false;
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
}

void PhysicsWorld::MarkDirty(Collider* c) {
  // The flag keeps a component in the dirty list at most once, and one registered elsewhere or
  // nowhere is ignored.
  if (c->world_ != this || c->dirty_) return;
  c->dirty_ = true;
  dirtyColliders_.push_back(c);
}

void PhysicsWorld::MarkDirty(Rigidbody* b) {
  if (b->world_ != this || b->dirty_) return;
  b->dirty_ = true;
  dirtyBodies_.push_back(b);
}

// ---- stepping ----

// Objects whose transforms did not change since the last look (the same PoseStamp) are passed over without
// working out their poses.
void PhysicsWorld::SyncPoses() {
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    const std::uint64_t stamp = b->transform().PoseStamp();
    if (stamp == b->syncedStamp_) continue;
    b->syncedStamp_ = stamp;
    Vec3 p, scale;
    Quat q;
    b->transform().WorldPose(p, q, scale);
    // WriteBack changes transforms too; the exact pose comparison stops its result from being
    // taken for a move by game code.
    if (p == b->syncedPosition_ && q == b->syncedRotation_) continue;
    b->syncedPosition_ = p;
    b->syncedRotation_ = q;
    // A Bullet body's origin is its centre of mass. An unrotated object at (0, 1, 0) with centre
    // (0, -0.5, 0) gives a body at (0, 0.5, 0); WriteBack applies the opposite offset and returns
    // to (0, 1, 0).
    btTransform t = bt::T(p, q) * btTransform(btQuaternion::getIdentity(), bt::V(b->centerOfMass_));
    if (b->kinematic_) {
      // Bullet derives the kinematic velocity from the previous pose.
      b->body_->setWorldTransform(t);
    } else {
      // Game code moved a dynamic body: it jumps there and keeps its velocity.
      b->body_->setCenterOfMassTransform(t);
    }
    b->body_->activate(true);
  }
  for (Collider* c : colliders_) {
    if (!c->object_) continue;
    const std::uint64_t stamp = c->transform().PoseStamp();
    if (stamp == c->syncedStamp_) continue;
    c->syncedStamp_ = stamp;
    Vec3 p, scale;
    Quat q;
    c->transform().WorldPose(p, q, scale);
    if (p == c->syncedPosition_ && q == c->syncedRotation_) continue;
    c->syncedPosition_ = p;
    c->syncedRotation_ = q;
    c->object_->setWorldTransform(bt::T(p, q) * CenterOffset(*c));
    // The step does not refresh the bounds of resting objects, so without this the broad phase
    // would keep the old place.
    world_->updateSingleAabb(c->object_.get());
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : bodies_) {
    if (!b->body_ || b->kinematic_) continue;
    btTransform t =
        b->body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), bt::V(-b->centerOfMass_));
    Transform& tr = b->transform();
    tr.SetPositionAndRotation(bt::V(t.getOrigin()), bt::Q(t.getRotation()));
    // Read back from the transform rather than copied from Bullet, so that any rounding in the
    // transform is included and the next comparison matches exactly.
    b->syncedPosition_ = tr.Position();
    b->syncedRotation_ = tr.Rotation();
  }
}

void PhysicsWorld::PhysicsStep(float dt) {
  SyncStructure();
  SyncPoses();
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    Rigidbody::Pending& p = b->pending_;
    if (!b->kinematic_) {
      b->body_->applyCentralForce(bt::V(p.force));
      b->body_->applyTorque(bt::V(p.torque));
    }
    // Kinematic bodies drop their forces as well, so nothing saved up acts when one turns dynamic.
    p.force = p.torque = Vec3::Zero();
  }
  for (WheelCollider* w : wheels_) {
    Rigidbody* b = w->body_;
    if (!b || !b->body_ || b->kinematic_ || !w->IsActiveAndEnabled()) {
      w->grounded_ = false;
      w->load_ = 0;
      continue;
    }
    // Runs before the world advances so the tyre forces count in this step. The wheel count shares
    // out the mass: 1000 kg on four wheels is 250 kg each.
    w->Simulate(dt, static_cast<int>(b->wheels_.size()));
  }
  // One step of exactly dt: no sub-stepping or interpolation of our own fixed step.
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
  WriteBack();
  CollectTouches();
  Dispatch();
}

// ---- queries ----

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           bool includeTriggers) {
  return RaycastGroups(origin, direction, maxDistance, hit, includeTriggers ? -1 : ~kTriggerGroup);
}

bool PhysicsWorld::RaycastGroups(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 RaycastHit& hit, int groupMask) {
  float len = direction.Length();
  // The negated comparisons also reject NaN, which fails every ordering test. On any false return,
  // hit is left unchanged.
  if (!(maxDistance > 0) || !std::isfinite(maxDistance) || !(len > 1e-6f) || !std::isfinite(len) ||
      !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return false;
  SyncStructure();
  Vec3 dir = direction / len;
  btVector3 from = bt::V(origin), to = bt::V(origin + dir * maxDistance);
  RayQuery::Hit h;
  if (!RayQuery::Cast(*world_, from, to, groupMask, nullptr, h)) return false;
  hit.point = bt::V(from + (to - from) * h.fraction);
  hit.normal = bt::V(h.normal);
  // The ray is exactly maxDistance long, so a fraction of 0.25 on a 20 metre ray means 5 metres,
  // whatever the length of direction.
  hit.distance = h.fraction * maxDistance;
  hit.collider = ColliderOf(h.object, h.part);
  hit.body = hit.collider ? hit.collider->host_ : nullptr;
  return true;
}

}  // namespace ff
