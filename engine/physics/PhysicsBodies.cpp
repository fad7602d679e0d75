// The physics world's body building: Bullet objects and shapes made, rebuilt and dropped as colliders and
// bodies come, go and change.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace ff {

using namespace physics_internal;

// ---- structure ----

Rigidbody* PhysicsWorld::HostFor(Collider* c) const {
  // The nearest body wins, starting with the collider's own object; a body that is not in this
  // world is passed over, and the search goes on upward.
  for (Transform* t = &c->transform(); t; t = t->Parent())
    for (Rigidbody* r : t->gameObject().GetAll<Rigidbody>())
      if (r->world_ == this) return r;
  return nullptr;
}

// Each pass settles the colliders first, since finding their hosts may mark bodies dirty, and then
// rebuilds the bodies. The lists are moved out before they are walked, so marks made meanwhile go
// to a fresh list. Four passes bound the work; what is still marked then stays listed for a later
// call.
void PhysicsWorld::SyncStructure() {
  for (int pass = 0; pass < 4 && (!dirtyColliders_.empty() || !dirtyBodies_.empty()); ++pass) {
    auto dirty = std::move(dirtyColliders_);
    dirtyColliders_.clear();
    for (Collider* c : dirty) {
      c->dirty_ = false;
      if (c->world_ != this) continue;
      Rigidbody* h = HostFor(c);
      // A child index of 0 or more means the old host's compound still holds this shape, so that
      // body must be rebuilt even when the collider moves elsewhere.
      if (c->host_ && c->childIndex_ >= 0) MarkDirty(c->host_);
      DropStandalone(c);
      c->childIndex_ = -1;
      if (h && c->StaticOnly()) {
        if (!c->warnedStatic_)
          Log::Warning("mesh collider on " + c->gameObject().Path() +
                       " is static and does not move with its body");
        c->warnedStatic_ = true;
        // Without a host the mesh is built as a standalone static object below.
        h = nullptr;
      }
      c->host_ = h;
      if (h && !c->trigger_)
        MarkDirty(h);
      else
        BuildStandalone(c);
    }
    auto bodies = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    for (Rigidbody* b : bodies) {
      b->dirty_ = false;
      if (b->world_ == this) BuildBody(b);
    }
  }
  // Replaced shapes are freed only after the body loop, because a compound may point at them until
  // its body is rebuilt.
  impl_->retired.clear();
  // This follows the body loop because BuildBody sets the flag. The lists of all bodies are
  // emptied first, so a wheel that changed bodies is not left in the old one.
  if (wheelsDirty_) {
    wheelsDirty_ = false;
    for (Rigidbody* b : bodies_) b->wheels_.clear();
    for (WheelCollider* w : wheels_) {
      w->body_ = nullptr;
      for (Transform* t = &w->transform(); t && !w->body_; t = t->Parent())
        for (Rigidbody* r : t->gameObject().GetAll<Rigidbody>())
          if (r->world_ == this) {
            w->body_ = r;
            break;
          }
      if (!w->body_) continue;
      w->body_->wheels_.push_back(w);
      btTransform bodyPose = ObjectPose(w->body_->transform()) *
                             btTransform(btQuaternion::getIdentity(), bt::V(w->body_->centerOfMass_));
      // The mount is measured from the centre of mass: for an unrotated body at the origin with
      // centerOfMass_ (0, -0.5, 0), a wheel at (1, 0, 2) gets (1, 0.5, 2).
      w->mount_ = bt::V(bodyPose.inverse() * bt::V(w->transform().Position()));
    }
  }
}

void PhysicsWorld::DropStandalone(Collider* c) {
  if (!c->object_) return;
  // Bullet's world keeps a plain pointer, so the object must leave it before it is freed.
  world_->removeCollisionObject(c->object_.get());
  c->object_.reset();
}

void PhysicsWorld::BuildStandalone(Collider* c) {
  // The former host's compound may still hold the old shape until that body is rebuilt, so it is
  // retired rather than freed here.
  if (c->shape_) impl_->retired.push_back(std::move(c->shape_));
  c->shape_ = c->MakeShape(AbsScale(c->transform()));
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c->shape_.get());
  obj->setWorldTransform(ObjectPose(c->transform()) * CenterOffset(*c));
  obj->setFriction(c->friction_);
  obj->setRestitution(c->bounciness_);
  obj->setUserPointer(c);
  obj->setUserIndex(kStandaloneCollider);
  c->syncedPosition_ = c->transform().Position();
  c->syncedRotation_ = c->transform().Rotation();
  c->syncedStamp_ = 0;
  int flags = obj->getCollisionFlags();
  if (c->trigger_) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger riding on a body moves with it.
    flags |= c->host_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Bullet skips a pair when neither object is active; a trigger that stays awake keeps noticing
    // a body asleep inside it.
    obj->setActivationState(DISABLE_DEACTIVATION);
    // A trigger on a kinematic body (a part that animation moves, like a foot) also meets the static world;
    // static triggers and sensors riding on dynamic bodies do not, so zones and car sensors hear nothing of
    // the ground. Decided when the trigger joins the world.
    bool meetsStatic = c->host_ && c->host_->IsKinematic();
    int meets = kDynamicGroup | kKinematicGroup | (meetsStatic ? kStaticGroup : 0);
    world_->addCollisionObject(obj.get(), kTriggerGroup, meets);
  } else {
    obj->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    // Bullet's default filter needs both sides to accept a pair, so the trigger bit here takes
    // effect only for triggers whose own mask includes the static group.
    world_->addCollisionObject(obj.get(), kStaticGroup, kDynamicGroup | kTriggerGroup);
    obj->setActivationState(ISLAND_SLEEPING);
  }
  c->object_ = std::move(obj);
}

// The body goes before the compound it points at. The child shapes belong to their colliders and
// outlive both.
void PhysicsWorld::DropBody(Rigidbody* b) {
  if (b->body_) world_->removeRigidBody(b->body_.get());
  b->body_.reset();
  b->compound_.reset();
  b->parts_.clear();
}

void PhysicsWorld::BuildBody(Rigidbody* b) {
  btVector3 velocity(0, 0, 0), angular(0, 0, 0);
  // A rebuild keeps the motion of the old body, which must be read before DropBody frees it.
  if (b->body_) {
    velocity = b->body_->getLinearVelocity();
    angular = b->body_->getAngularVelocity();
  }
  DropBody(b);
  Transform& bt = b->transform();
  btTransform bodyPose = ObjectPose(bt) * btTransform(btQuaternion::getIdentity(), bt::V(b->centerOfMass_));
  // Bullet takes a body's origin as its centre of mass, so the parts are placed relative to that
  // point: with centerOfMass_ (0, -0.5, 0), a part at the object's origin sits at (0, 0.5, 0).
  btTransform toBody = bodyPose.inverse();

  auto compound = std::make_unique<btCompoundShape>(true, 4);
  float friction = 0.6f, restitution = 0.0f;
  for (Collider* c : colliders_) {
    if (c->host_ != b || c->trigger_ || c->StaticOnly()) continue;
    if (c->shape_) impl_->retired.push_back(std::move(c->shape_));
    c->shape_ = c->MakeShape(AbsScale(c->transform()));
    btTransform local = toBody * ObjectPose(c->transform()) * CenterOffset(*c);
    // The count before adding is the index the new child gets. parts_ grows in step with it, which
    // lets ColliderOf turn a contact's child index into a collider.
    c->childIndex_ = compound->getNumChildShapes();
    compound->addChildShape(local, c->shape_.get());
    // A body has one friction and one bounciness, taken from its first part.
    if (b->parts_.empty()) {
      friction = c->friction_;
      restitution = c->bounciness_;
    }
    b->parts_.push_back(c);
  }

  btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, compound.get());
  auto body = std::make_unique<btRigidBody>(info);
  body->setWorldTransform(bodyPose);
  body->setInterpolationWorldTransform(bodyPose);
  body->setFriction(friction);
  body->setRestitution(restitution);
  body->setUserPointer(b);
  body->setUserIndex(kBody);
  b->compound_ = std::move(compound);
  b->body_ = std::move(body);
  b->syncedPosition_ = bt.Position();
  b->syncedRotation_ = bt.Rotation();
  b->syncedStamp_ = 0;
  b->ApplyMassProperties();
  world_->addRigidBody(b->body_.get(), b->kinematic_ ? kKinematicGroup : kDynamicGroup,
                       b->kinematic_ ? (kDynamicGroup | kTriggerGroup) : -1);
  // Requests stored in pending_ are applied now. A set velocity replaces the carried one and
  // impulses add to it, so the order matters: carried 5, set to 2, then impulse 10 on mass 5 gives
  // 4 along a free axis.
  if (!b->kinematic_) {
    Rigidbody::Pending& p = b->pending_;
    b->body_->setLinearVelocity(p.setVelocity ? bt::V(p.velocity) : velocity);
    b->body_->setAngularVelocity(p.setAngularVelocity ? bt::V(p.angularVelocity) : angular);
    b->body_->applyCentralImpulse(bt::V(p.impulse));
    b->body_->applyTorqueImpulse(bt::V(p.angularImpulse));
  }
  b->pending_.setVelocity = b->pending_.setAngularVelocity = false;
  b->pending_.impulse = b->pending_.angularImpulse = Vec3::Zero();
  wheelsDirty_ = true;
}

// The group and mask are given when a body is added, so a change of kinematic_ takes effect by
// removing and adding it again; its shapes and parts stay.
void PhysicsWorld::Refilter(Rigidbody* b) {
  if (!b->body_) return;
  world_->removeRigidBody(b->body_.get());
  b->ApplyMassProperties();
  world_->addRigidBody(b->body_.get(), b->kinematic_ ? kKinematicGroup : kDynamicGroup,
                       b->kinematic_ ? (kDynamicGroup | kTriggerGroup) : -1);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  // The user index tells which type the user pointer holds, so it must be checked before the cast.
  if (o->getUserIndex() == kStandaloneCollider) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() == kBody) {
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    if (b->parts_.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->parts_.size())) return b->parts_[childIndex];
    // An index that names no part, such as -1, falls back to the first one.
    return b->parts_[0];
  }
  return nullptr;
}

}  // namespace ff
