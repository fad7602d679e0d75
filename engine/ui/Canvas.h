#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace ff {

// The root of a UI tree. The canvas is laid out in reference pixels and scaled to the window: the scale
// factor blends the width ratio and the height ratio (window / reference) by matchWidthOrHeight (0 = follow
// the width, 1 = follow the height, in between a geometric blend). At a 16:9 window the canvas is exactly
// 1920 x 1080 reference pixels; at other aspects its width or height in reference pixels grows or shrinks and
// elements follow their anchors.
//
// Canvases draw in ascending sortOrder (equal orders in creation order); a higher order is on top and is hit
// first. A canvas nested under another canvas is a plain full-size container of the outer one; switching any
// canvas component off hides its tree.
class Canvas : public Component {
  FF_COMPONENT(Canvas)
 public:
  float referenceWidth = 1920;
  float referenceHeight = 1080;
  float matchWidthOrHeight = 0.5f;
  // On: the whole reference area stays inside the window. The scale is the smaller of the width and height
  // ratios (matchWidthOrHeight is not used), so at any aspect the canvas only gains room beyond the reference
  // size, and widgets that lie apart at the reference size stay apart.
  bool keepReferenceInside = false;
  int sortOrder = 0;

  // Window pixels per reference pixel for a viewport.
  float ScaleFor(int viewportWidth, int viewportHeight) const;
  // Size of the canvas in reference pixels for a viewport.
  Vec2 SizeFor(int viewportWidth, int viewportHeight) const;
  // For the UI system's current viewport.
  float Scale() const;
  Vec2 Size() const;
  Rect CanvasRect() const { return {0, 0, Size().x, Size().y}; }
  // True for a canvas with no canvas above it.
  bool IsRoot() const;
  long long CreationOrder() const { return order_; }

 protected:
  void OnCreated() override;

 private:
  long long order_ = 0;
};

}  // namespace ff
