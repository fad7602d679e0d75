#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/KindCast.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ff {

class Engine;

// A named, tagged scene object with a transform and components. Objects are owned by the engine; create them
// with GameObject::Create and end them with Engine::Destroy.
class GameObject {
 public:
  // Creates an object under parent (or at the root). Under a live parent it joins the running scene at once;
  // a root made by a scene or template builder joins when the builder has finished.
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  std::weak_ptr<void> LifeWatch() const { return life_.Watch(); }

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool HasTag(std::string_view t) const { return tag_ == t; }

  bool IsActiveSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool IsActive() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsLive() const { return live_; }
  bool IsDestroyPending() const { return destroyPending_; }

  // Unique path from the scene root: one segment per object, joined with "/". A segment is the object's name;
  // when siblings (or roots) share a name, each of them gets its index among them, counted from 0 in child
  // order: "Riders/Rider[0]", "Riders/Rider[1]". Engine::FindByPath reads the same form.
  std::string Path() const;
  // This object's segment of Path().
  std::string PathSegment() const;

  template <class T, class... Args>
  T* Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (!c->destroyPending_)
        if (auto* t = KindCast<T>(c.get())) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyPending_)
        if (auto* t = KindCast<T>(c.get())) out.push_back(t);
    return out;
  }

  // This object first, then its descendants depth first; inactive objects only when asked.
  template <class T>
  T* FindInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* ch : transform_.Children())
      if (T* t = ch->gameObject().FindInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <class T>
  void FindAllInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetAll<T>()) out.push_back(t);
    for (Transform* ch : transform_.Children()) ch->gameObject().FindAllInChildren<T>(out, includeInactive);
  }

  template <class T>
  std::vector<T*> FindAllInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    FindAllInChildren(out, includeInactive);
    return out;
  }

  // This object first, then its ancestors.
  template <class T>
  T* FindInParents() {
    for (Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->gameObject().Get<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // The object (a root) and its subtree survive scene loads.
  void KeepAcrossLoads();
  bool KeptAcrossLoads() const { return keep_; }

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActive(bool parentActive);

  Engine& engine_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  Lifetime life_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;  // joined the running scene: lifecycle callbacks run
  bool destroyPending_ = false;
  bool keep_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ff
