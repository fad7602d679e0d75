#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/FramePacer.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/KindCast.h"
#include "engine/scene/Routine.h"

namespace ff {

// A facility of the engine that takes part in the frame (physics world, renderer, UI input, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After every component's OnPhysicsStep, once per fixed step.
  virtual void PhysicsStep(float /*fixedStep*/) {}
  // After the components' frame updates.
  virtual void Frame() {}
  // After the components' late updates.
  virtual void LateFrame() {}
  // After the end of the frame (destroys and scene load).
  virtual void Render() {}
  // After a scene has been built and its objects have joined.
  virtual void SceneLoaded() {}
};

// A reference to a template by path, as designer data holds it ("Levels/Level3", "UI/Badge").
struct Template {
  std::string path;
  bool Empty() const { return path.empty(); }
};

// The running world: objects, scenes, templates, routines and the frame loop. One engine is current at a
// time.
class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;
  // Builds a fresh object tree and returns its root (not yet joined to the scene).
  using TemplateBuilder = std::function<GameObject*(Engine&)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // Systems.
  template <class T>
  T* AddSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    systems_.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* System() const {
    for (auto& s : systems_)
      if (auto* t = KindCast<T>(s.get())) return t;
    return nullptr;
  }

  // Scenes, by build index and name. Load requests take effect at the end of the frame.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Loads at once (start-up, tests); returns false with a log line for an unknown scene.
  bool LoadSceneNow(std::string_view name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  int ActiveSceneIndex() const { return activeIndex_; }
  // How many scene loads have taken effect; a component that keeps across loads sees a new scene by it.
  long long SceneLoadCount() const { return sceneLoads_; }
  std::vector<std::pair<int, std::string>> SceneList() const;

  // Templates, by path.
  void RegisterTemplate(std::string path, TemplateBuilder builder);
  bool HasTemplate(std::string_view path) const;
  // Makes a copy of the template; returns nullptr with a log line when the path is unknown, or when the
  // template is already being made further up (a template that spawns itself, directly or through others,
  // would never finish): the line names the chain.
  GameObject* Spawn(std::string_view path, Transform* parent = nullptr);
  GameObject* Spawn(std::string_view path, const Vec3& position, const Quat& rotation,
                    Transform* parent = nullptr);
  GameObject* Spawn(const Template& t, Transform* parent = nullptr) { return Spawn(t.path, parent); }

  // Destruction happens at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(GameObject* object, float delaySeconds);
  void Destroy(Component* component);

  // Look-ups over live objects; inactive objects are skipped unless asked for.
  GameObject* FindTagged(std::string_view tag) const;
  std::vector<GameObject*> FindAllTagged(std::string_view tag) const;
  GameObject* FindByPath(std::string_view path) const;
  std::vector<GameObject*> Roots() const;
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (const TypeMatch& m : MatchesOf<T>())
      if (Findable(m.component, includeInactive)) return static_cast<T*>(m.cast);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const TypeMatch& m : MatchesOf<T>())
      if (Findable(m.component, includeInactive)) out.push_back(static_cast<T*>(m.cast));
    return out;
  }
  // Live components whose type name matches, in creation order.
  std::vector<Component*> FindByTypeName(std::string_view typeName, bool includeInactive = false) const;
  // The same among the objects a scene or template builder is making now, before they join the scene (active
  // or not), so a builder can bind to components it made earlier in the same build.
  std::vector<Component*> FindBeingBuilt(std::string_view typeName) const;

  // The loop. Frame advances one frame by unscaledDt seconds of real time.
  void Frame(float unscaledDt);
  void RunFrames(int frames, float dt = 1.0f / 60.0f);
  // Runs frames of dt until the given unscaled seconds have passed.
  void RunSeconds(float seconds, float dt = 1.0f / 60.0f);
  // The loop of a window: until quit (or `frameLimit` frames, when not negative) `step` runs one frame and
  // the pacer waits until the next one is due; while the pacer says frames are stopped (a hidden window) no
  // frame runs and `idle(seconds)` waits that long at most for the window's events instead. A host that
  // drives the frames itself (a browser) calls `step` from its own loop and leaves the pacer alone.
  void RunPaced(const std::function<void()>& step, const std::function<void(double seconds)>& idle,
                long long frameLimit = -1);
  FramePacer& Pacer() { return pacer_; }
  // Runs frames for as long as the program plays: before each one, next says whether to go on and gives the
  // frame's real time; the loop also ends on a quit request. On the desktop it returns when the loop ends;
  // in a browser the browser calls the frames (engine/core/FrameDriver) and it does not return: next must
  // not refer to its caller's locals.
  void RunLoop(std::function<bool(float& unscaledDt)> next);
  long long PhysicsStepCount() const { return physicsSteps_; }
  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // Engine internals used by GameObject and Component.
  GameObject* CreateObject(std::string name, Transform* parent);
  void ComponentAttached(Component* c);
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutines(Component* owner);
  void StopRoutine(Component* owner, const RoutineHandle& h);
  void CallLater(Component* owner, std::string_view name, float delay);
  void CancelCallLater(Component* owner, std::string_view name);
  bool IsCallPending(const Component* owner, std::string_view name) const;
  void ObjectReparented(GameObject& o);
  void ObjectActivated(GameObject& o);
  void ObjectDeactivated(GameObject& o);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);

 private:
  struct SceneEntry {
    int index;
    std::string name;
    SceneBuilder builder;
  };
  struct PendingCall {
    Component* owner;
    std::weak_ptr<void> life;
    std::string name;
    double remaining;
    long long sinceFrame;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double remaining;
  };

  // The components of one type (found by KindCast), in creation order, kept per engine so a look-up costs
  // the matches rather than every component. A list catches up with components attached since its last use
  // and is rebuilt after components were released; liveness is checked at each look-up.
  struct TypeMatch {
    Component* component;
    void* cast;  // the component as the looked-up type
  };
  struct TypeMatches {
    std::vector<TypeMatch> matches;
    size_t scanned = 0;
    unsigned long long generation = 0;
  };
  static size_t NextTypeSlot();
  template <class T>
  static size_t TypeSlot() {
    static const size_t slot = NextTypeSlot();
    return slot;
  }
  template <class T>
  const std::vector<TypeMatch>& MatchesOf() const {
    size_t slot = TypeSlot<T>();
    if (slot >= typeMatches_.size()) typeMatches_.resize(slot + 1);
    TypeMatches& t = typeMatches_[slot];
    if (t.generation != componentsGeneration_) {
      t.matches.clear();
      t.scanned = 0;
      t.generation = componentsGeneration_;
    }
    for (; t.scanned < components_.size(); ++t.scanned) {
      Component* c = components_[t.scanned];
      if (auto* cast = KindCast<T>(c)) t.matches.push_back({c, cast});
    }
    return t.matches;
  }

  static bool Findable(const Component* c, bool includeInactive) {
    if (!c->Alive() || !c->object_->live_ || c->object_->destroyPending_) return false;
    return includeInactive || c->object_->activeInHierarchy_;
  }

  static bool Runnable(const Component* c) {
    return c->started_ && c->enabledCalled_ && c->enabled_ && !c->destroyPending_ &&
           !c->object_->destroyPending_;
  }
  void Join(GameObject* root);
  GameObject* BuildFromTemplate(std::string_view path);
  void JoinSpawned(GameObject* root, Transform* parent);
  bool EnterTemplate(std::string_view path);
  void RunPendingStarts();
  void RunPhysicsSteps();
  void RunRoutinesAndCalls();
  void EndOfFrame();
  void DestroyNow(GameObject* root);
  // Ends the trees as one set: disabled callbacks of all of them, then destroyed callbacks.
  void DestroyNow(const std::vector<GameObject*>& roots);
  void DestroyComponentNow(Component* c);
  void DisableForDestroy(Component* c);
  void EndComponent(Component* c);
  void ReleaseDestroyed();
  void DoSceneLoad(const SceneEntry& entry);
  const SceneEntry* FindScene(std::string_view name) const;
  const SceneEntry* FindScene(int index) const;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;
  // The components whose class overrides each per-frame hook, in creation order like components_.
  std::vector<Component*> physicsStepComponents_;
  std::vector<Component*> frameComponents_;
  std::vector<Component*> lateFrameComponents_;
  unsigned long long componentsGeneration_ = 1;  // changes whenever components_ loses entries
  mutable std::vector<TypeMatches> typeMatches_;
  std::vector<Component*> startQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<PendingCall> calls_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::vector<GameObject*>*> buildStack_;
  std::vector<std::string> spawnChain_;  // templates being made or joined, outermost first
  bool releaseNeeded_ = false;

  std::vector<SceneEntry> scenes_;
  std::string activeScene_;
  int activeIndex_ = -1;
  long long sceneLoads_ = 0;
  const SceneEntry* pendingLoad_ = nullptr;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;

  double physicsAccumulator_ = 0;
  long long physicsSteps_ = 0;
  FramePacer pacer_;
  bool quit_ = false;
  bool tearingDown_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace ff
