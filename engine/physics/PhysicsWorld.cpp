#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace ff {

namespace {

// Bullet user index of an object, telling what its user pointer is.
constexpr int kStandaloneCollider = 1;
constexpr int kBody = 2;

Vec3 AbsScale(const Transform& t) {
  Vec3 s = t.LossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

btTransform CenterOffset(const Collider& c) {
  Vec3 off = Vec3::Scale(c.Center(), c.transform().LossyScale());
  return btTransform(btQuaternion::getIdentity(), bt::V(off));
}

btTransform ObjectPose(const Transform& t) {
  return bt::T(t.Position(), t.Rotation());
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Shapes replaced during a structure pass; a compound may still point at them until it is rebuilt.
  std::vector<std::unique_ptr<btCollisionShape>> retired;
};

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (PhysicsWorld* w = engine.System<PhysicsWorld>()) return *w;
  return *engine.AddSystem(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) {
  return engine.System<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  world_ = &impl_->world;
  world_->setGravity(bt::V(gravity_));
  // Static colliders sleep; only what moves needs its bounds refreshed each step.
  world_->setForceUpdateAllAabbs(false);
}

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
  if (c->host_ && c->childIndex_ >= 0) MarkDirty(c->host_);
  DropStandalone(c);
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
    auto& list = w->body_->wheels_;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
  }
  w->world_ = nullptr;
  w->body_ = nullptr;
  w->grounded_ = false;
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
}

void PhysicsWorld::MarkDirty(Collider* c) {
  if (c->world_ != this || c->dirty_) return;
  c->dirty_ = true;
  dirtyColliders_.push_back(c);
}

void PhysicsWorld::MarkDirty(Rigidbody* b) {
  if (b->world_ != this || b->dirty_) return;
  b->dirty_ = true;
  dirtyBodies_.push_back(b);
}

// ---- structure ----

Rigidbody* PhysicsWorld::HostFor(Collider* c) const {
  for (Transform* t = &c->transform(); t; t = t->Parent())
    for (Rigidbody* r : t->gameObject().GetAll<Rigidbody>())
      if (r->world_ == this) return r;
  return nullptr;
}

void PhysicsWorld::SyncStructure() {
  for (int pass = 0; pass < 4 && (!dirtyColliders_.empty() || !dirtyBodies_.empty()); ++pass) {
    auto dirty = std::move(dirtyColliders_);
    dirtyColliders_.clear();
    for (Collider* c : dirty) {
      c->dirty_ = false;
      if (c->world_ != this) continue;
      Rigidbody* h = HostFor(c);
      if (c->host_ && c->childIndex_ >= 0) MarkDirty(c->host_);
      DropStandalone(c);
      c->childIndex_ = -1;
      if (h && c->StaticOnly()) {
        if (!c->warnedStatic_)
          Log::Warning("mesh collider on " + c->gameObject().Path() +
                       " is static and does not move with its body");
        c->warnedStatic_ = true;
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
  impl_->retired.clear();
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
      w->mount_ = bt::V(bodyPose.inverse() * bt::V(w->transform().Position()));
    }
  }
}

void PhysicsWorld::DropStandalone(Collider* c) {
  if (!c->object_) return;
  world_->removeCollisionObject(c->object_.get());
  c->object_.reset();
}

void PhysicsWorld::BuildStandalone(Collider* c) {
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
  int flags = obj->getCollisionFlags();
  if (c->trigger_) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger riding on a body moves with it.
    flags |= c->host_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    obj->setActivationState(DISABLE_DEACTIVATION);
    // A trigger on a kinematic body (a part that animation moves, like a foot) also meets the static world;
    // static triggers and sensors riding on dynamic bodies do not, so zones and car sensors hear nothing of
    // the ground. Decided when the trigger joins the world.
    bool meetsStatic = c->host_ && c->host_->IsKinematic();
    int meets = kDynamicGroup | kKinematicGroup | (meetsStatic ? kStaticGroup : 0);
    world_->addCollisionObject(obj.get(), kTriggerGroup, meets);
  } else {
    obj->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    world_->addCollisionObject(obj.get(), kStaticGroup, kDynamicGroup | kTriggerGroup);
    obj->setActivationState(ISLAND_SLEEPING);
  }
  c->object_ = std::move(obj);
}

void PhysicsWorld::DropBody(Rigidbody* b) {
  if (b->body_) world_->removeRigidBody(b->body_.get());
  b->body_.reset();
  b->compound_.reset();
  b->parts_.clear();
}

void PhysicsWorld::BuildBody(Rigidbody* b) {
  btVector3 velocity(0, 0, 0), angular(0, 0, 0);
  if (b->body_) {
    velocity = b->body_->getLinearVelocity();
    angular = b->body_->getAngularVelocity();
  }
  DropBody(b);
  Transform& bt = b->transform();
  btTransform bodyPose = ObjectPose(bt) * btTransform(btQuaternion::getIdentity(), bt::V(b->centerOfMass_));
  btTransform toBody = bodyPose.inverse();

  auto compound = std::make_unique<btCompoundShape>(true, 4);
  float friction = 0.6f, restitution = 0.0f;
  for (Collider* c : colliders_) {
    if (c->host_ != b || c->trigger_ || c->StaticOnly()) continue;
    if (c->shape_) impl_->retired.push_back(std::move(c->shape_));
    c->shape_ = c->MakeShape(AbsScale(c->transform()));
    btTransform local = toBody * ObjectPose(c->transform()) * CenterOffset(*c);
    c->childIndex_ = compound->getNumChildShapes();
    compound->addChildShape(local, c->shape_.get());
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
  b->ApplyMassProperties();
  world_->addRigidBody(b->body_.get(), b->kinematic_ ? kKinematicGroup : kDynamicGroup,
                       b->kinematic_ ? (kDynamicGroup | kTriggerGroup) : -1);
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

void PhysicsWorld::Refilter(Rigidbody* b) {
  if (!b->body_) return;
  world_->removeRigidBody(b->body_.get());
  b->ApplyMassProperties();
  world_->addRigidBody(b->body_.get(), b->kinematic_ ? kKinematicGroup : kDynamicGroup,
                       b->kinematic_ ? (kDynamicGroup | kTriggerGroup) : -1);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kStandaloneCollider) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() == kBody) {
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    if (b->parts_.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->parts_.size())) return b->parts_[childIndex];
    return b->parts_[0];
  }
  return nullptr;
}

// ---- stepping ----

void PhysicsWorld::SyncPoses() {
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    Vec3 p = b->transform().Position();
    Quat q = b->transform().Rotation();
    if (p == b->syncedPosition_ && q == b->syncedRotation_) continue;
    b->syncedPosition_ = p;
    b->syncedRotation_ = q;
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
    Vec3 p = c->transform().Position();
    Quat q = c->transform().Rotation();
    if (p == c->syncedPosition_ && q == c->syncedRotation_) continue;
    c->syncedPosition_ = p;
    c->syncedRotation_ = q;
    c->object_->setWorldTransform(bt::T(p, q) * CenterOffset(*c));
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
    p.force = p.torque = Vec3::Zero();
  }
  for (WheelCollider* w : wheels_) {
    Rigidbody* b = w->body_;
    if (!b || !b->body_ || b->kinematic_ || !w->IsActiveAndEnabled()) {
      w->grounded_ = false;
      w->load_ = 0;
      continue;
    }
    w->Simulate(dt, static_cast<int>(b->wheels_.size()));
  }
  // One step of exactly dt: no sub-stepping or interpolation of our own fixed step.
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
  WriteBack();
  CollectTouches();
  Dispatch();
}

// ---- contacts ----

void PhysicsWorld::CollectTouches() {
  touches_.clear();
  std::unordered_map<PairKey, size_t, PairHash> index;
  btCollisionDispatcher& d = impl_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* ca = ColliderOf(oa, pt.m_index0);
      Collider* cb = ColliderOf(ob, pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      bool trigger = ca->trigger_ || cb->trigger_;
      // A trigger counts real overlap only, not the margin Bullet keeps contacts within.
      if (trigger && pt.getDistance() > 0) continue;
      // A trigger riding on a body does not report the body itself.
      if (trigger && ca->host_ && ca->host_ == cb->host_) continue;
      bool swap = std::less<const Collider*>()(cb, ca);
      PairKey key{swap ? cb : ca, swap ? ca : cb};
      ContactPoint cp;
      cp.point = bt::V((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from body1 toward body0; seen from the pair's first collider.
      cp.normal = bt::V(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      cp.separation = pt.getDistance();
      auto it = index.find(key);
      if (it == index.end()) {
        Touch t;
        t.a = const_cast<Collider*>(key.a);
        t.b = const_cast<Collider*>(key.b);
        t.trigger = trigger;
        index.emplace(key, touches_.size());
        touches_.push_back(std::move(t));
        it = index.find(key);
      }
      touches_[it->second].contacts.push_back(cp);
    }
  }
  currentIndex_ = std::move(index);
}

void PhysicsWorld::Dispatch() {
  struct Pending {
    Event ev;
    size_t touch;
    bool fromPrevious;
  };
  std::vector<Pending> events;
  for (size_t i = 0; i < touches_.size(); ++i) {
    const Touch& t = touches_[i];
    auto it = previousIndex_.find(PairKey{t.a.get(), t.b.get()});
    bool had = it != previousIndex_.end() && previous_[it->second].a && previous_[it->second].b;
    if (t.trigger)
      events.push_back({had ? Event::Stays : Event::Entered, i, false});
    else if (!had)
      events.push_back({Event::Began, i, false});
  }
  for (size_t i = 0; i < previous_.size(); ++i) {
    const Touch& t = previous_[i];
    if (!t.trigger || !t.a || !t.b) continue;
    if (currentIndex_.find(PairKey{t.a.get(), t.b.get()}) == currentIndex_.end())
      events.push_back({Event::Exited, i, true});
  }
  // Callbacks may add or remove colliders; the pairs stay as they were after the step until the next one.
  std::vector<Touch> ended = std::move(previous_);
  previous_ = std::move(touches_);
  touches_.clear();
  previousIndex_ = std::move(currentIndex_);
  currentIndex_.clear();
  for (const Pending& e : events) {
    const Touch& t = e.fromPrevious ? ended[e.touch] : previous_[e.touch];
    Collider* a = t.a.get();
    Collider* b = t.b.get();
    if (!a || !b) continue;
    Deliver(e.ev, a, b, t, true);
    a = t.a.get();
    b = t.b.get();
    if (!a || !b) continue;
    Deliver(e.ev, b, a, t, false);
  }
}

void PhysicsWorld::Deliver(Event ev, Collider* self, Collider* other, const Touch& t, bool selfIsA) {
  // A collider that left the world meanwhile hears nothing more, except the exit of a pair it was in.
  if (ev != Event::Exited && (!self->InWorld() || !other->InWorld())) return;
  Collision col;
  if (ev == Event::Began) {
    col.other = other;
    col.otherBody = other->host_;
    col.otherObject = &other->gameObject();
    col.contacts = t.contacts;
    if (!selfIsA)
      for (ContactPoint& p : col.contacts) p.normal = -p.normal;
  }
  Ref<Collider> selfRef(self), otherRef(other);
  GameObject* objects[2] = {&self->gameObject(), nullptr};
  if (self->host_ && &self->host_->gameObject() != objects[0]) objects[1] = &self->host_->gameObject();
  Ref<GameObject> second(objects[1]);
  for (int k = 0; k < 2; ++k) {
    GameObject* g = k == 0 ? objects[0] : second.get();
    if (!g || !selfRef || !otherRef) continue;
    std::vector<Ref<Component>> targets;
    for (auto& c : g->Components()) targets.emplace_back(c.get());
    for (auto& r : targets) {
      Component* c = r.get();
      if (!c || !c->Alive() || !c->IsActiveAndEnabled() || !otherRef) continue;
      switch (ev) {
        case Event::Entered:
          ComponentEvents::TriggerEntered(*c, *other);
          break;
        case Event::Stays:
          ComponentEvents::TriggerStays(*c, *other);
          break;
        case Event::Exited:
          ComponentEvents::TriggerExited(*c, *other);
          break;
        case Event::Began:
          ComponentEvents::CollisionBegan(*c, col);
          break;
      }
    }
  }
}

// ---- queries ----

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           bool includeTriggers) {
  return RaycastGroups(origin, direction, maxDistance, hit, includeTriggers ? -1 : ~kTriggerGroup);
}

bool PhysicsWorld::RaycastGroups(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 RaycastHit& hit, int groupMask) {
  float len = direction.Length();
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
  hit.distance = h.fraction * maxDistance;
  hit.collider = ColliderOf(h.object, h.part);
  hit.body = hit.collider ? hit.collider->host_ : nullptr;
  return true;
}

}  // namespace ff
