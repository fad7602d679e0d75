#include "engine/scene/Engine.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ff {
namespace {
Engine* g_current = nullptr;
constexpr int kMaxPhysicsStepsPerFrame = 10;
}  // namespace

Engine::Engine() {
  previous_ = g_current;
  g_current = this;
  Time::Reset();
}

Engine::~Engine() {
  tearingDown_ = true;
  // Every object ends with its callbacks, as in a scene unload, before the systems go.
  for (int guard = 0; guard < 8 && !roots_.empty(); ++guard) {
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
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    raw->live_ = parent->gameObject().live_;
  } else {
    roots_.push_back(raw);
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
  if (o.live_ && o.activeInHierarchy_ && !o.destroyPending_) ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
  GameObject& o = *c->object_;
  if (c->destroyPending_ || !o.activeInHierarchy_ || !o.live_) return;
  if (!c->created_) {
    c->created_ = true;
    c->OnCreated();
  }
  if (c->enabled_ && !c->enabledCalled_ && o.activeInHierarchy_ && !c->destroyPending_) {
    c->enabledCalled_ = true;
    c->OnEnabled();
  }
  if (c->enabledCalled_ && !c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
  }
}

void Engine::DeactivateComponent(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisabled();
  }
}

void Engine::ObjectActivated(GameObject& o) {
  // Components added by an earlier callback are included; the list may grow while we walk it.
  for (size_t i = 0; i < o.components_.size(); ++i) {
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
    if (g->live_) continue;
    g->live_ = true;
    order.push_back(g);
    auto& kids = g->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : order)
    if (g->activeInHierarchy_ && !g->destroyPending_) ObjectActivated(*g);
}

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

void Engine::DisableForDestroy(Component* c) {
  StopRoutines(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisabled();
  }
}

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
    order.insert(order.end(), tree.rbegin(), tree.rend());
  }
  // Every object of the set is disabled before any is destroyed: what reports when it is disabled (a menu
  // that is left) still reaches what it reports to, whichever of them the set ends first.
  for (GameObject* g : order)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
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
    Transform& t = root->transform_;
    if (t.parent_) {
      auto& sib = t.parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      t.parent_ = nullptr;
    } else {
      roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
    }
  }
  releaseNeeded_ = true;
}

void Engine::ReleaseDestroyed() {
  if (!releaseNeeded_) return;
  releaseNeeded_ = false;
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
    if (o->life_.Alive())
      comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return !c->life_.Alive(); }),
                  comps.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->life_.Alive(); }),
                 objects_.end());
}

// ---- look-ups ----

GameObject* Engine::FindTagged(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->live_ && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllTagged(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->live_ && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

namespace {

// Picks the object a path segment names among siblings (see GameObject::Path): "Name[k]" is the k-th of the
// siblings called Name; a plain name is the first sibling called so. A sibling whose own name is the whole
// segment wins over an index.
template <class Each>
GameObject* PickSibling(std::string_view segment, Each&& forEach) {
  GameObject* literal = nullptr;
  forEach([&](GameObject& o) {
    if (!literal && o.Name() == segment) literal = &o;
  });
  if (literal) return literal;
  size_t open = segment.rfind('[');
  if (open == std::string_view::npos || segment.size() < open + 3 || segment.back() != ']') return nullptr;
  std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return nullptr;
  int wanted = std::stoi(std::string(digits));
  std::string_view name = segment.substr(0, open);
  GameObject* found = nullptr;
  int seen = 0;
  forEach([&](GameObject& o) {
    if (!found && o.Name() == name && seen++ == wanted) found = &o;
  });
  return found;
}

}  // namespace

GameObject* Engine::FindByPath(std::string_view path) const {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  GameObject* cur = nullptr;
  while (true) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    if (cur) {
      cur = PickSibling(segment, [&](auto&& visit) {
        for (Transform* c : cur->transform_.Children())
          if (!c->gameObject().destroyPending_) visit(c->gameObject());
      });
    } else {
      cur = PickSibling(segment, [&](auto&& visit) {
        for (GameObject* r : roots_)
          if (!r->destroyPending_ && r->live_) visit(*r);
      });
    }
    if (!cur || slash == std::string_view::npos) return cur;
    path.remove_prefix(slash + 1);
  }
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots_)
    if (!r->destroyPending_ && r->live_) out.push_back(r);
  return out;
}

std::vector<Component*> Engine::FindByTypeName(std::string_view typeName, bool includeInactive) const {
  std::vector<Component*> out;
  for (Component* c : components_)
    if (Findable(c, includeInactive) && c->TypeName() == typeName) out.push_back(c);
  return out;
}

std::vector<Component*> Engine::FindBeingBuilt(std::string_view typeName) const {
  std::vector<Component*> out;
  std::function<void(const Transform&)> visit = [&](const Transform& t) {
    for (auto& c : t.gameObject().Components())
      if (c->TypeName() == typeName && c->Alive()) out.push_back(c.get());
    for (const Transform* child : t.Children()) visit(*child);
  };
  for (const std::vector<GameObject*>* built : buildStack_)
    for (GameObject* g : *built)
      if (g->life_.Alive() && !g->live_ && !g->transform_.parent_) visit(g->transform_);
  return out;
}

// ---- scenes and templates ----

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool Engine::HasScene(std::string_view name) const {
  return FindScene(name) != nullptr;
}

const Engine::SceneEntry* Engine::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

const Engine::SceneEntry* Engine::FindScene(int index) const {
  for (auto& s : scenes_)
    if (s.index == index) return &s;
  return nullptr;
}

std::vector<std::pair<int, std::string>> Engine::SceneList() const {
  std::vector<std::pair<int, std::string>> out;
  for (auto& s : scenes_) out.emplace_back(s.index, s.name);
  return out;
}

bool Engine::LoadScene(std::string_view name) {
  const SceneEntry* e = FindScene(name);
  if (!e) {
    Log::Error("no scene named \"" + std::string(name) + "\"; staying in the current scene");
    return false;
  }
  pendingLoad_ = e;
  return true;
}

bool Engine::LoadScene(int buildIndex) {
  const SceneEntry* e = FindScene(buildIndex);
  if (!e) {
    Log::Error("no scene with build index " + std::to_string(buildIndex) + "; staying in the current scene");
    return false;
  }
  pendingLoad_ = e;
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  const SceneEntry* e = FindScene(name);
  if (!e) {
    Log::Error("no scene named \"" + std::string(name) + "\"");
    return false;
  }
  DoSceneLoad(*e);
  return true;
}

void Engine::DoSceneLoad(const SceneEntry& entry) {
  // The old scene ends as one set, so every disabled callback of it runs before any destroyed one.
  std::vector<GameObject*> roots;
  for (GameObject* r : roots_)
    if (!r->keep_) roots.push_back(r);
  DestroyNow(roots);
  // Deferred destroys of the old scene are done now; kept objects' pending destroys stay queued.
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](GameObject* g) { return !g->life_.Alive(); }),
                      destroyQueue_.end());
  delayedDestroys_.erase(
      std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), [](auto& d) { return !d.object; }),
      delayedDestroys_.end());
  ReleaseDestroyed();
  physicsAccumulator_ = 0;
  activeScene_ = entry.name;
  activeIndex_ = entry.index;
  ++sceneLoads_;
  std::vector<GameObject*> built;
  buildStack_.push_back(&built);
  entry.builder(*this);
  buildStack_.pop_back();
  for (GameObject* g : built)
    if (g->life_.Alive() && !g->live_ && !g->transform_.parent_) Join(g);
  // Systems may add systems from their own calls (a renderer that needs the UI), so loops go by index.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneLoaded();
}

void Engine::RegisterTemplate(std::string path, TemplateBuilder builder) {
  templates_[std::move(path)] = std::move(builder);
}

bool Engine::HasTemplate(std::string_view path) const {
  return templates_.find(path) != templates_.end();
}

GameObject* Engine::BuildFromTemplate(std::string_view path) {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    Log::Error("no template at \"" + std::string(path) + "\"");
    return nullptr;
  }
  std::vector<GameObject*> built;
  buildStack_.push_back(&built);
  GameObject* root = nullptr;
  try {
    root = it->second(*this);
  } catch (const std::exception& e) {
    Log::Error("template \"" + std::string(path) + "\" failed to build: " + e.what());
  }
  buildStack_.pop_back();
  if (!root) {
    for (GameObject* g : built) DestroyNow(g);
    ReleaseDestroyed();
    return nullptr;
  }
  // Stray roots made by the builder join with it.
  for (GameObject* g : built)
    if (g != root && !g->transform_.parent_ && g->life_.Alive()) {
      if (buildStack_.empty())
        Join(g);
      else
        buildStack_.back()->push_back(g);
    }
  return root;
}

void Engine::JoinSpawned(GameObject* root, Transform* parent) {
  if (parent) {
    root->transform_.SetParent(parent, false);  // joins when the parent is live
  } else if (!buildStack_.empty()) {
    buildStack_.back()->push_back(root);  // joins with the tree being built
  } else {
    Join(root);
  }
}

bool Engine::EnterTemplate(std::string_view path) {
  for (const std::string& p : spawnChain_) {
    if (p != path) continue;
    std::string chain;
    for (const std::string& q : spawnChain_) chain += "\"" + q + "\" -> ";
    Log::Error("template cycle refused: " + chain + "\"" + std::string(path) + "\"");
    return false;
  }
  spawnChain_.emplace_back(path);
  return true;
}

namespace {
struct LeaveTemplate {
  std::vector<std::string>& chain;
  ~LeaveTemplate() { chain.pop_back(); }
};
}  // namespace

GameObject* Engine::Spawn(std::string_view path, Transform* parent) {
  if (!EnterTemplate(path)) return nullptr;
  LeaveTemplate leave{spawnChain_};
  GameObject* root = BuildFromTemplate(path);
  if (root) JoinSpawned(root, parent);
  return root;
}

GameObject* Engine::Spawn(std::string_view path, const Vec3& position, const Quat& rotation,
                          Transform* parent) {
  if (!EnterTemplate(path)) return nullptr;
  LeaveTemplate leave{spawnChain_};
  GameObject* root = BuildFromTemplate(path);
  if (!root) return nullptr;
  // Place the copy before it joins, so its created callbacks see where it stands.
  Transform& t = root->transform_;
  if (parent) {
    t.SetLocalPosition(parent->PointToLocal(position));
    t.SetLocalRotation(parent->Rotation().Inverse() * rotation);
  } else {
    t.SetPositionAndRotation(position, rotation);
  }
  JoinSpawned(root, parent);
  return root;
}

// ---- routines and calls ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  if (!owner || !owner->object_->activeInHierarchy_ || owner->destroyPending_) {
    Log::Warning("a routine cannot start on an inactive or destroyed component");
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->handle = routine.Release();
  state->owner = owner;
  if (!state->handle) return {};
  // The first part runs at once, up to its first wait.
  state->handle.resume();
  RoutineHandle h{state};
  if (!state->Done()) routines_.push_back(std::move(state));
  return h;
}

void Engine::StopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r->owner == owner) r->stopped = true;
}

void Engine::StopRoutine(Component* owner, const RoutineHandle& h) {
  auto s = h.Lock();
  if (!s) return;
  if (s->owner != owner) {
    Log::Warning("StopRoutine refused: the routine belongs to another component");
    return;
  }
  s->stopped = true;
}

void Engine::CallLater(Component* owner, std::string_view name, float delay) {
  calls_.push_back({owner, owner->LifeWatch(), std::string(name), delay, Time::FrameCount()});
}

void Engine::CancelCallLater(Component* owner, std::string_view name) {
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](auto& c) { return c.owner == owner && (name.empty() || c.name == name); }),
               calls_.end());
}

bool Engine::IsCallPending(const Component* owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](auto& c) { return c.owner == owner && !c.life.expired() && c.name == name; });
}

// ---- the frame ----

void Engine::RunPendingStarts() {
  // Components queued while starting others start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    c->startQueued_ = false;
    if (c->started_ || !c->life_.Alive() || c->destroyPending_) continue;
    if (!c->enabledCalled_ || !c->object_->activeInHierarchy_) continue;  // starts when activated again
    c->started_ = true;
    c->OnStarted();
  }
  startQueue_.clear();
}

void Engine::RunPhysicsSteps() {
  physicsAccumulator_ += Time::DeltaTime();
  int steps = 0;
  while (physicsAccumulator_ >= Time::FixedStep - 1e-6) {
    physicsAccumulator_ -= Time::FixedStep;
    if (++steps > kMaxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0;  // a very long frame: drop the backlog instead of spiralling
      break;
    }
    Time::SetInPhysicsStep(true);
    size_t n = physicsStepComponents_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = physicsStepComponents_[i];
      if (Runnable(c)) c->OnPhysicsStep();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(Time::FixedStep);
    Time::SetInPhysicsStep(false);
    ++physicsSteps_;
  }
}

void Engine::RunRoutinesAndCalls() {
  double dt = Time::DeltaTime(), udt = Time::UnscaledDeltaTime();
  long long frame = Time::FrameCount();
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    auto r = routines_[i];  // keep alive while stepping
    if (r->stopped || !r->owner->Alive()) {
      r->stopped = true;
      continue;
    }
    if (r->Step(dt, udt, frame)) r->stopped = true;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->stopped; }),
                  routines_.end());

  std::vector<PendingCall> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->life.expired()) {
      it = calls_.erase(it);
      continue;
    }
    if (frame > it->sinceFrame) it->remaining -= dt;
    if (it->remaining <= 1e-6) {
      due.push_back(*it);
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& c : due)
    if (!c.life.expired() && !c.owner->CallOperation(c.name))
      Log::Warning("no operation \"" + c.name + "\" on " + std::string(c.owner->TypeName()));

  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (!it->object) {
      it = delayedDestroys_.erase(it);
      continue;
    }
    it->remaining -= dt;
    if (it->remaining <= 1e-6) {
      Destroy(it->object.get());
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
}

void Engine::EndOfFrame() {
  for (int pass = 0; pass < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++pass) {
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* g : objs)
      if (g->life_.Alive()) DestroyNow(g);
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps)
      if (c->life_.Alive()) DestroyComponentNow(c);
  }
  ReleaseDestroyed();
  if (pendingLoad_) {
    const SceneEntry* e = pendingLoad_;
    pendingLoad_ = nullptr;
    DoSceneLoad(*e);
  }
}

void Engine::Frame(float unscaledDt) {
  Time::BeginFrame(unscaledDt);
  RunPendingStarts();
  RunPhysicsSteps();
  size_t n = frameComponents_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameComponents_[i];
    if (Runnable(c)) c->OnFrame();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Frame();
  RunRoutinesAndCalls();
  n = lateFrameComponents_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateFrameComponents_[i];
    if (Runnable(c)) c->OnLateFrame();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame();
  EndOfFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
}

void Engine::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames && !quit_; ++i) Frame(dt);
}

void Engine::RunSeconds(float seconds, float dt) {
  double until = Time::UnscaledSinceStart() + seconds - 1e-6;
  while (Time::UnscaledSinceStart() < until && !quit_) Frame(dt);
}

}  // namespace ff
