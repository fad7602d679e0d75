/*
 * Holds a slider's value and keeps its fill and handle in step with it. SetValue clamps, stops if
 * nothing changed, stores, updates the visuals and then runs the actions; a drag takes the same
 * path.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace ff {

float Slider::Clamped(float v) const {
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  // NaN would pass both comparisons below unchanged, so it becomes the lower bound.
  if (std::isnan(v)) v = lo;
  v = v < lo ? lo : (v > hi ? hi : v);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::NormalizedValue() const {
  float span = maxValue - minValue;
  if (std::fabs(span) < 1e-9f) return 0;
  return (value_ - minValue) / span;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float c = Clamped(v);
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  // Runs from a copy, so an action may add or clear actions without disturbing this loop; such
  // changes count from the next value change.
  std::vector<ValueAction> run = boundValueChanged;
  for (auto& a : added_) run.push_back(a.second);
  for (auto& a : run)
    if (a) a(c);
}

int Slider::AddValueChanged(ValueAction a) {
  int id = nextId_++;
  added_.emplace_back(id, std::move(a));
  return id;
}

bool Slider::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && Alive();
}

void Slider::DragTo(float fraction) {
  if (!IsInteractable()) return;
  fraction = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
  SetNormalizedValue(fraction);
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  if (Image* f = fillImage.get()) f->SetFillAmount(t);
  if (UIRect* h = handle.get()) {
    h->anchorMin.x = t;
    h->anchorMax.x = t;
  }
}

}  // namespace ff
