#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Image;
class UIRect;

// A horizontal value control from minValue (left) to maxValue (right). Setting a value clamps it into the
// range (and rounds it with wholeNumbers); the value-changed actions run only when the value really changes.
class Slider : public Component {
  FF_COMPONENT(Slider)
 public:
  using ValueAction = std::function<void(float)>;

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  // Actions bound by the scene builder; AddValueChanged adds more from code.
  std::vector<ValueAction> boundValueChanged;
  // Optional visuals kept in step with the value: a horizontally filled image and a handle whose anchors
  // move along the slider.
  Ref<Image> fillImage;
  Ref<UIRect> handle;

  float Value() const { return value_; }
  // Clamps, and raises value-changed when the result differs from the current value.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  int AddValueChanged(ValueAction a);
  void RemoveAddedActions() { added_.clear(); }

  bool IsInteractable() const;
  // Pointer drags, with the pointer's x as a fraction of the slider's width; used by the UI system.
  void DragTo(float fraction);

 protected:
  void OnCreated() override { UpdateVisuals(); }

 private:
  float Clamped(float v) const;
  void UpdateVisuals();
  float value_ = 0;
  std::vector<std::pair<int, ValueAction>> added_;
  int nextId_ = 1;
};

}  // namespace ff
