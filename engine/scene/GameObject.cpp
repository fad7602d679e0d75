/*
 * Keeps an object's active state in step with its ancestors, builds its path and hands new
 * components to the engine. SetActive changes the object's own flag, then RefreshActive combines
 * it with the parent's state and carries the result down the subtree. Creation goes through the
 * current engine.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Engine.h"

namespace ff {

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.Parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Before the object joins the scene, or once its destruction is pending, only the flag
    // changes.
    if (live_ && !destroyPending_) {
      if (now)
        engine_.ObjectActivated(*this);
      else
        engine_.ObjectDeactivated(*this);
    }
  }
  // Children may be visited while callbacks above changed the tree; iterate over a copy.
  auto kids = transform_.Children();
  // Passes the member rather than now, since a callback above may have toggled this object again.
  for (Transform* c : kids) c->gameObject().RefreshActive(activeInHierarchy_);
}

std::string GameObject::PathSegment() const {
  int index = -1, sameName = 0;
  auto count = [&](const GameObject& sibling) {
    if (sibling.destroyPending_ || sibling.name_ != name_) return;
    if (&sibling == this) index = sameName;
    ++sameName;
  };
  if (Transform* parent = transform_.Parent()) {
    for (Transform* c : parent->Children()) count(c->gameObject());
  } else {
    for (GameObject* r : engine_.Roots()) count(*r);
  }
  // With children A, B, A the second A has index 1 of 2 and yields "A[1]", while B stays plain.
  if (sameName < 2 || index < 0) return name_;
  return name_ + "[" + std::to_string(index) + "]";
}

std::string GameObject::Path() const {
  std::string p = PathSegment();
  for (Transform* t = transform_.Parent(); t; t = t->Parent()) p = t->gameObject().PathSegment() + "/" + p;
  return p;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Comes last, so the engine receives a component that is already owned and knows its object.
  engine_.ComponentAttached(raw);
}

void GameObject::KeepAcrossLoads() {
  Transform& root = transform_.Root();
  root.gameObject().keep_ = true;
}

}  // namespace ff
