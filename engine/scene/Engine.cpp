/*
 * Keeps the scene's objects and takes their components through creation, enabling, disabling and
 * destruction. The engine owns the objects and each object its components; the engine's other
 * lists hold plain pointers to them. Callbacks wait until an object is both live and active,
 * whether it gets there by creation, by joining a live parent or by being activated. Ending goes
 * in stages: Destroy marks and queues, DestroyNow runs the callbacks and detaches the trees, and
 * ReleaseDestroyed frees the memory. Callbacks can change the scene while it is being walked, so
 * flags are set before a call and checked again after it.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Time.h"

namespace ff {
namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() {
  // Engines nest: the newest is current, and its destructor puts back the one before it.
  previous_ = g_current;
  g_current = this;
  Time::Reset();
}

Engine::~Engine() {
  tearingDown_ = true;
  // Every object ends with its callbacks, as in a scene unload, before the systems go.
  for (int guard = 0; guard < 8 && !roots_.empty(); ++guard) {
    // Works on a copy, since DestroyNow erases from roots_. Callbacks may create new roots while
    // they run, hence the repeated passes, which the guard stops after eight.
    std::vector<GameObject*> roots;
    for (GameObject* r : roots_)
      if (!r->destroyPending_) roots.push_back(r);
    DestroyNow(roots);
    ReleaseDestroyed();
  }
  routines_.clear();
  calls_.clear();
  objects_.clear();
  systems_.clear();
  if (g_current == this) g_current = previous_;
}

// Hands out 0, 1, 2 and so on, one number per call for the whole process; the atomic keeps them
// distinct across threads.
size_t Engine::NextTypeSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

Engine& Engine::Current() {
  return *g_current;
}
Engine* Engine::CurrentOrNull() {
  return g_current;
}

// ---- objects ----

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  if (parent) {
    raw->transform_.parent_ = parent;
    raw->transform_.Moved();
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    // A child takes over both states from its parent, so one made under a tree that is not yet
    // live waits with that tree.
    raw->live_ = parent->gameObject().live_;
  } else {
    roots_.push_back(raw);
    // While a build is in progress a new root goes into the innermost build list and is not marked
    // live here; outside a build it is live at once.
    if (!buildStack_.empty())
      buildStack_.back()->push_back(raw);
    else
      raw->live_ = true;
  }
  return raw;
}

void Engine::ComponentAttached(Component* c) {
  components_.push_back(c);
  const unsigned hooks = c->FrameHooks();
  if (hooks & kPhysicsStepHook) physicsStepComponents_.push_back(c);
  if (hooks & kFrameHook) frameComponents_.push_back(c);
  if (hooks & kLateFrameHook) lateFrameComponents_.push_back(c);
  GameObject& o = *c->object_;
  // Otherwise the component waits, and ObjectActivated picks it up when its object becomes live
  // and active.
  if (o.live_ && o.activeInHierarchy_ && !o.destroyPending_) ActivateComponent(c);
}

// Brings a component as far as its state allows and can be called repeatedly: the flags make sure
// that creation happens once and that OnEnabled is not repeated before an OnDisabled.
void Engine::ActivateComponent(Component* c) {
  GameObject& o = *c->object_;
  if (c->destroyPending_ || !o.activeInHierarchy_ || !o.live_) return;
  if (!c->created_) {
    c->created_ = true;
    c->OnCreated();
  }
  // Checked again because OnCreated may have disabled the component, deactivated its object or
  // destroyed either.
  if (c->enabled_ && !c->enabledCalled_ && o.activeInHierarchy_ && !c->destroyPending_) {
    c->enabledCalled_ = true;
    c->OnEnabled();
  }
  // The start is queued, not called here, and startQueued_ keeps a component that is switched off
  // and on again from being queued twice.
  if (c->enabledCalled_ && !c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
  }
}

// Calls OnDisabled only to match an earlier OnEnabled, so a component that was never enabled hears
// nothing.
void Engine::DeactivateComponent(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisabled();
  }
}

void Engine::ObjectActivated(GameObject& o) {
  // Components added by an earlier callback are included; the list may grow while we walk it.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    // A callback may have deactivated the object, and the remaining components must then not be
    // enabled.
    if (!o.activeInHierarchy_) break;
    ActivateComponent(o.components_[i].get());
  }
}

void Engine::ObjectDeactivated(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    StopRoutines(c);
    DeactivateComponent(c);
  }
}

// Keeps roots_ in step with the new parent, then works out the active state again. A tree that was
// not live and moves under a live parent also has its lifecycle started, through Join.
void Engine::ObjectReparented(GameObject& o) {
  Transform* p = o.transform_.Parent();
  bool isRoot = std::find(roots_.begin(), roots_.end(), &o) != roots_.end();
  if (p && isRoot) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  if (!p && !isRoot) roots_.push_back(&o);
  if (p && p->gameObject().live_ && !o.live_) {
    // A tree joining under an inactive parent joins inactive.
    o.RefreshActive(p->gameObject().activeInHierarchy_);
    Join(&o);
    return;
  }
  o.RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void Engine::Join(GameObject* root) {
  // Mark the whole tree live first, then run the lifecycle depth first over the active part.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // Skips a part that is already live, together with everything below it, so its lifecycle is
    // not run again from here.
    if (g->live_) continue;
    g->live_ = true;
    order.push_back(g);
    auto& kids = g->transform_.children_;
    // Pushed in reverse because the stack hands back the last one first: a root R with children A
    // and B is visited as R, A, B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : order)
    if (g->activeInHierarchy_ && !g->destroyPending_) ObjectActivated(*g);
}

// Marks the whole subtree at once, so Alive turns false for its components right away, but queues
// only the top object. The mark also makes a second call for the same object do nothing.
void Engine::Destroy(GameObject* object) {
  if (!object || object->destroyPending_) return;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyPending_ = true;
    for (Transform* c : g->transform_.children_) stack.push_back(&c->gameObject());
  }
  destroyQueue_.push_back(object);
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds <= 0) {
    Destroy(object);
    return;
  }
  // Held as a Ref and not a plain pointer, since the object may be gone before the delay is over.
  delayedDestroys_.push_back({Ref<GameObject>(object), delaySeconds});
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  componentDestroyQueue_.push_back(component);
}

void Engine::DestroyComponentNow(Component* c) {
  DisableForDestroy(c);
  EndComponent(c);
}

// Routines stop first, so none is left running once OnDisabled is called.
void Engine::DisableForDestroy(Component* c) {
  StopRoutines(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisabled();
  }
}

// A component that never had OnCreated gets no OnDestroyed. Its life ends after the callback, so
// watchers still find it alive during the call; the memory stays until ReleaseDestroyed.
void Engine::EndComponent(Component* c) {
  if (c->created_) c->OnDestroyed();
  c->life_.End();
  c->destroyPending_ = true;
  releaseNeeded_ = true;
}

void Engine::DestroyNow(GameObject* root) {
  DestroyNow(std::vector<GameObject*>{root});
}

void Engine::DestroyNow(const std::vector<GameObject*>& roots) {
  // Children first, so a parent's destroyed callback still sees a consistent parent.
  std::vector<GameObject*> order;
  for (GameObject* root : roots) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->destroyPending_ = true;
      tree.push_back(g);
      for (Transform* c : g->transform_.children_) stack.push_back(&c->gameObject());
    }
    // The walk lists parents before their children, so reading it backwards puts children first: R
    // with children A and B is walked as R, B, A and ends as A, B, R.
    order.insert(order.end(), tree.rbegin(), tree.rend());
  }
  // Every object of the set is disabled before any is destroyed: what reports when it is disabled (a menu
  // that is left) still reaches what it reports to, whichever of them the set ends first.
  for (GameObject* g : order)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      // Components that were ended earlier but not yet released are passed over, so they get no
      // second round of callbacks.
      if (c->life_.Alive()) DisableForDestroy(c);
    }
  for (GameObject* g : order) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->life_.Alive()) EndComponent(c);
    }
    g->life_.End();
  }
  // Detach the trees from the hierarchy; memory is released in ReleaseDestroyed.
  for (GameObject* root : roots) {
    // Only the top of each tree is unlinked; the objects below keep their links to each other and
    // are released along with it.
    Transform& t = root->transform_;
    if (t.parent_) {
      auto& sib = t.parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      t.parent_ = nullptr;
      t.Moved();
    } else {
      roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
    }
  }
  releaseNeeded_ = true;
}

void Engine::ReleaseDestroyed() {
  if (!releaseNeeded_) return;
  releaseNeeded_ = false;
  // The test reads the component itself, so every list of plain pointers has to be cleared before
  // the owning objects free the components further down. The routine list depends on the same
  // order, as it looks at each owner's life.
  auto dead = [](Component* c) { return !c->life_.Alive(); };
  components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
  for (auto* list : {&physicsStepComponents_, &frameComponents_, &lateFrameComponents_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  ++componentsGeneration_;
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](auto& r) { return r->stopped || !r->owner->life_.Alive(); }),
                  routines_.end());
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](auto& c) { return c.life.expired(); }),
               calls_.end());
  for (auto& o : objects_) {
    auto& comps = o->components_;
    // A live object loses just its dead components; those of a dead object go with it when it is
    // erased below.
    if (o->life_.Alive())
      comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return !c->life_.Alive(); }),
                  comps.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->life_.Alive(); }),
                 objects_.end());
}

}  // namespace ff
