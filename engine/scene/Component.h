#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace ff {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;

// The per-frame hooks a component class overrides; the engine calls each hook only on the components whose
// class has it.
enum FrameHook : unsigned {
  kPhysicsStepHook = 1u << 0,
  kFrameHook = 1u << 1,
  kLateFrameHook = 1u << 2,
  kAllFrameHooks = kPhysicsStepHook | kFrameHook | kLateFrameHook,
};

// Whether a hook is overridden below Component: &Name::OnFrame names Component's own function, and has its
// type, unless Name or a base between them declares OnFrame.
#define FF_FRAME_HOOK_IF_OVERRIDDEN(Name, Hook, Bit) \
  (std::is_same_v<decltype(&Name::Hook), void (::ff::Component::*)()> ? 0u : unsigned(::ff::Bit))

// The trigger and collision hooks a component class overrides; physics hands a contact only to the
// components whose class has its hook.
enum ContactHook : unsigned {
  kTriggerEnteredHook = 1u << 0,
  kTriggerStaysHook = 1u << 1,
  kTriggerExitedHook = 1u << 2,
  kCollisionBeganHook = 1u << 3,
  kAllContactHooks = kTriggerEnteredHook | kTriggerStaysHook | kTriggerExitedHook | kCollisionBeganHook,
};

// As FF_FRAME_HOOK_IF_OVERRIDDEN, for a hook of Component's type Type.
#define FF_CONTACT_HOOK_IF_OVERRIDDEN(Name, Hook, Type, Bit) \
  (std::is_same_v<decltype(&Name::Hook), Type> ? 0u : unsigned(::ff::Bit))

// Declares the type name a component is known by (automation, logs, find by type), and the per-frame and
// contact hooks its class overrides.
#define FF_COMPONENT(Name)                                                                           \
 public:                                                                                             \
  static constexpr std::string_view kTypeName = #Name;                                               \
  std::string_view TypeName() const override {                                                       \
    return kTypeName;                                                                                \
  }                                                                                                  \
  unsigned FrameHooks() const override {                                                             \
    return FF_FRAME_HOOK_IF_OVERRIDDEN(Name, OnPhysicsStep, kPhysicsStepHook) |                      \
           FF_FRAME_HOOK_IF_OVERRIDDEN(Name, OnFrame, kFrameHook) |                                  \
           FF_FRAME_HOOK_IF_OVERRIDDEN(Name, OnLateFrame, kLateFrameHook);                           \
  }                                                                                                  \
  unsigned ContactHooks() const override {                                                           \
    using TriggerHook = void (::ff::Component::*)(::ff::Collider&);                                  \
    return FF_CONTACT_HOOK_IF_OVERRIDDEN(Name, OnTriggerEntered, TriggerHook, kTriggerEnteredHook) | \
           FF_CONTACT_HOOK_IF_OVERRIDDEN(Name, OnTriggerStays, TriggerHook, kTriggerStaysHook) |     \
           FF_CONTACT_HOOK_IF_OVERRIDDEN(Name, OnTriggerExited, TriggerHook, kTriggerExitedHook) |   \
           FF_CONTACT_HOOK_IF_OVERRIDDEN(Name, OnCollisionBegan,                                     \
                                         void(::ff::Component::*)(const ::ff::Collision&),           \
                                         kCollisionBeganHook);                                       \
  }

// Base of every scene component. The engine calls the On... hooks; see the lifecycle in docs/ARCHITECTURE.md:
// created -> enabled -> started -> (physics steps, frames, routines, late frames) ... -> disabled ->
// destroyed.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual std::string_view TypeName() const = 0;
  // The FrameHook bits of the per-frame hooks this component's class overrides; read once, when the
  // component is attached. A class declared without FF_COMPONENT is called on every hook.
  virtual unsigned FrameHooks() const { return kAllFrameHooks; }
  // The ContactHook bits of the trigger and collision hooks this component's class overrides; all of them
  // for a class declared without FF_COMPONENT.
  virtual unsigned ContactHooks() const { return kAllContactHooks; }

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  std::weak_ptr<void> LifeWatch() const { return life_.Watch(); }
  // Not destroyed, and not about to be at the end of this frame.
  bool Alive() const;

  // The component's own switch; a disabled component gets no frame, step or trigger calls.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, its object active in the hierarchy, and created.
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }

  // Routines run on this component and stop when its object is deactivated or it is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Operations callable by name: after a delay in scaled seconds (CallLater), by automation, by bindings.
  void RegisterOperation(std::string name, std::function<void()> op);
  bool CallOperation(std::string_view name);
  bool HasOperation(std::string_view name) const;
  std::vector<std::string> OperationNames() const;
  void CallLater(std::string_view name, float delaySeconds);
  void CancelCallLater(std::string_view name);
  bool IsCallPending(std::string_view name) const;

 protected:
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStarted() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDestroyed() {}
  virtual void OnTriggerEntered(Collider& /*other*/) {}
  virtual void OnTriggerStays(Collider& /*other*/) {}
  virtual void OnTriggerExited(Collider& /*other*/) {}
  virtual void OnCollisionBegan(const Collision& /*collision*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class ComponentEvents;

  GameObject* object_ = nullptr;
  Lifetime life_;
  bool enabled_ = true;
  bool created_ = false;
  bool enabledCalled_ = false;  // between an OnEnabled and its OnDisabled
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
  std::vector<std::pair<std::string, std::function<void()>>> operations_;
};

// Lets engine systems (physics, UI) deliver callbacks that are protected on Component.
class ComponentEvents {
 public:
  static void TriggerEntered(Component& c, Collider& other) { c.OnTriggerEntered(other); }
  static void TriggerStays(Component& c, Collider& other) { c.OnTriggerStays(other); }
  static void TriggerExited(Component& c, Collider& other) { c.OnTriggerExited(other); }
  static void CollisionBegan(Component& c, const Collision& col) { c.OnCollisionBegan(col); }
};

}  // namespace ff
