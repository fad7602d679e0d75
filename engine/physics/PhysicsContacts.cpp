// The physics world's contact dispatch: touching pairs collected after a step and reported to the components
// as trigger and collision events.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace ff {

using namespace physics_internal;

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
  // Only the components whose class has the event's hook hear it: the others' hooks do nothing.
  const unsigned hook = ev == Event::Entered  ? kTriggerEnteredHook
                        : ev == Event::Stays  ? kTriggerStaysHook
                        : ev == Event::Exited ? kTriggerExitedHook
                                              : kCollisionBeganHook;
  Ref<Collider> selfRef(self), otherRef(other);
  GameObject* objects[2] = {&self->gameObject(), nullptr};
  if (self->host_ && &self->host_->gameObject() != objects[0]) objects[1] = &self->host_->gameObject();
  Ref<GameObject> second(objects[1]);
  for (int k = 0; k < 2; ++k) {
    GameObject* g = k == 0 ? objects[0] : second.get();
    if (!g || !selfRef || !otherRef) continue;
    std::vector<Ref<Component>> targets;
    for (auto& c : g->Components())
      if (c->ContactHooks() & hook) targets.emplace_back(c.get());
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

}  // namespace ff
