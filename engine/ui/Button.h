#pragma once
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Image;

// A clickable control. Its click runs the actions bound by the scene or template builder (boundActions), then
// the ones added by code (AddAction), in the order they were given. Code that rewires a button removes only
// what it added: RemoveAddedActions leaves the bound actions in place.
//
// A button that is not interactable, or whose object is inactive, ignores clicks and presses but still covers
// what lies beneath it.
class Button : public Component {
  FF_COMPONENT(Button)
 public:
  using Action = std::function<void()>;

  bool interactable = true;
  std::vector<Action> boundActions;
  // The image that shows the button; taken from the same object when the button is created if not set.
  Ref<Image> targetImage;
  // Multiplies the target image's colour while not interactable.
  Color disabledTint{0.75f, 0.75f, 0.75f, 0.6f};
  // Multiplies the target image's colour while held.
  Color pressedTint{0.85f, 0.85f, 0.85f, 1.0f};

  // Returns an id for RemoveAction.
  int AddAction(Action a);
  bool RemoveAction(int id);
  void RemoveAddedActions();
  int AddedActionCount() const { return static_cast<int>(added_.size()); }

  bool IsInteractable() const;
  // Runs the actions if the button is interactable; returns whether it did. The UI system calls it on a
  // click.
  bool Click();

  // Press-and-hold: true while at least one pointer that went down on the button is still down on it.
  bool IsHeld() const { return !holders_.empty(); }
  // Pointer bookkeeping used by the UI system.
  void PointerPressed(int pointerId);
  void PointerReleased(int pointerId);
  void ReleaseAll() { holders_.clear(); }

  // The tint the renderer applies to the target image now.
  Color CurrentTint() const;

 protected:
  void OnCreated() override;
  void OnDisabled() override { ReleaseAll(); }

 private:
  struct Added {
    int id;
    Action action;
  };
  std::vector<Added> added_;
  std::vector<int> holders_;
  int nextId_ = 1;
};

}  // namespace ff
