// The engine's registry: look-ups over live objects, and the scenes and templates registered by name.
#include "engine/scene/Engine.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"

namespace ff {

// ---- look-ups ----

GameObject* Engine::FindTagged(std::string_view tag) const {
  // Objects not yet joined, inactive, or waiting for the end-of-frame destroy are passed over, so
  // when several share the tag the first eligible one in objects_ order is returned.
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
  // The visitor cannot stop the walk early, so the null test on literal is what keeps the first
  // match.
  forEach([&](GameObject& o) {
    if (!literal && o.Name() == segment) literal = &o;
  });
  if (literal) return literal;
  size_t open = segment.rfind('[');
  // A valid index needs at least three characters from the bracket on: "Door[]" has size 6 and
  // open 4, and 6 < 7 rejects it.
  if (open == std::string_view::npos || segment.size() < open + 3 || segment.back() != ']') return nullptr;
  std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
  // Nine digits at most keep the value within int, so std::stoi cannot throw for a long number; a
  // sign or an empty index has already been ruled out too.
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return nullptr;
  int wanted = std::stoi(std::string(digits));
  std::string_view name = segment.substr(0, open);
  GameObject* found = nullptr;
  int seen = 0;
  forEach([&](GameObject& o) {
    // seen goes up only for siblings with the wanted name, counting from zero. For "Door[1]" the
    // first Door compares 0 with 1 and the second compares 1 with 1, so the second is taken.
    if (!found && o.Name() == name && seen++ == wanted) found = &o;
  });
  return found;
}

}  // namespace

// Walks the path one segment at a time, first among the live roots and then among the children of
// the object found so far. Activity is not tested, so a path also reaches inactive objects. An
// empty path, or "/" alone, gives nullptr.
GameObject* Engine::FindByPath(std::string_view path) const {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  GameObject* cur = nullptr;
  while (true) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    if (cur) {
      // The inner lambda reads cur while PickSibling runs; cur is replaced only once that call has
      // returned, so both of its walks see the same parent.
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
    // Ends either with nullptr at the first segment that matches nothing, or with the object named
    // by the last segment.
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
  // A std::function rather than a plain lambda, because the visitor has to call itself for the
  // children.
  std::function<void(const Transform&)> visit = [&](const Transform& t) {
    for (auto& c : t.gameObject().Components())
      if (c->TypeName() == typeName && c->Alive()) out.push_back(c.get());
    for (const Transform* child : t.Children()) visit(*child);
  };
  // The stack holds one list per build in progress, outermost first, so a nested template build
  // also sees what the builds around it have made. Only parentless objects start a visit; children
  // are reached through their root and so are not reported twice.
  for (const std::vector<GameObject*>* built : buildStack_)
    for (GameObject* g : *built)
      if (g->life_.Alive() && !g->live_ && !g->transform_.parent_) visit(g->transform_);
  return out;
}

// ---- scenes and templates ----

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  // Duplicates are not rejected: FindScene returns the first match, so an earlier entry hides a
  // later one with the same name or index.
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
  // Only records the request; EndOfFrame carries it out. A second request in the same frame
  // replaces the first.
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

// Swaps scenes in a fixed order: end the old roots, purge the queues that refer to them, release
// them, then build, join and notify the systems. It runs at once, so LoadSceneNow takes effect
// before it returns.
void Engine::DoSceneLoad(const SceneEntry& entry) {
  // The old scene ends as one set, so every disabled callback of it runs before any destroyed one.
  std::vector<GameObject*> roots;
  // Roots marked keep_ are left out and carry over into the new scene.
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
  // Time left over from the old scene must not turn into physics steps for the new one.
  physicsAccumulator_ = 0;
  // Name, index and count change before the builder runs, so code called from it already sees the
  // new scene as the active one.
  activeScene_ = entry.name;
  activeIndex_ = entry.index;
  ++sceneLoads_;
  std::vector<GameObject*> built;
  // While this list is on top of the stack, copies spawned without a parent are collected in it
  // instead of joining at once.
  buildStack_.push_back(&built);
  entry.builder(*this);
  buildStack_.pop_back();
  // Joining waits until the whole scene is built. As the list is already off the stack, a spawn
  // made during a join cannot append to it and upset this loop.
  for (GameObject* g : built)
    if (g->life_.Alive() && !g->live_ && !g->transform_.parent_) Join(g);
  // Systems may add systems from their own calls (a renderer that needs the UI), so loops go by index.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneLoaded();
}

void Engine::RegisterTemplate(std::string path, TemplateBuilder builder) {
  // Registering a path again replaces its earlier builder.
  templates_[std::move(path)] = std::move(builder);
}

bool Engine::HasTemplate(std::string_view path) const {
  return templates_.find(path) != templates_.end();
}

GameObject* Engine::BuildFromTemplate(std::string_view path) {
  // The map's std::less<> comparator allows the search by string_view without making a
  // std::string.
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    Log::Error("no template at \"" + std::string(path) + "\"");
    return nullptr;
  }
  // Collects what this builder makes, so it can be thrown away if the build fails or handed on if
  // it succeeds.
  std::vector<GameObject*> built;
  buildStack_.push_back(&built);
  GameObject* root = nullptr;
  try {
    // An exception derived from std::exception leaves root null, so it takes the same path as a
    // builder that returns nullptr.
    root = it->second(*this);
  } catch (const std::exception& e) {
    Log::Error("template \"" + std::string(path) + "\" failed to build: " + e.what());
  }
  buildStack_.pop_back();
  if (!root) {
    // A failed build leaves nothing behind: the objects already made are destroyed and released
    // here, without waiting for the end of the frame.
    for (GameObject* g : built) DestroyNow(g);
    ReleaseDestroyed();
    return nullptr;
  }
  // Stray roots made by the builder join with it.
  for (GameObject* g : built)
    if (g != root && !g->transform_.parent_ && g->life_.Alive()) {
      // Inside an outer build the strays pass to that build's list and join with it; only at the
      // outermost level do they join now.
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

// Adds the path to the chain unless it is already there. If "A" spawns "B" and "B" spawns "A", the
// second "A" is refused and the log shows "A" -> "B" -> "A". A refusal adds nothing, so the caller
// must return without popping.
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
// Pops the chain on every way out of Spawn. It lives until after JoinSpawned, so a template that
// spawns itself while joining is refused as well.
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
    // The arguments are in world space, so under a parent they become local values. For the
    // rotation, parent * (parent inverse * rotation) gives back the rotation asked for.
    t.SetLocalPosition(parent->PointToLocal(position));
    t.SetLocalRotation(parent->Rotation().Inverse() * rotation);
  } else {
    t.SetPositionAndRotation(position, rotation);
  }
  JoinSpawned(root, parent);
  return root;
}

}  // namespace ff
