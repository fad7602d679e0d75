#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace ff {

class Canvas;

// The rectangle of a UI element, in reference pixels of its canvas: origin at the top-left, x to the right,
// y downwards.
//
// The anchors (fractions of the parent's rectangle, (0,0) = parent's top-left, (1,1) = bottom-right) say
// which part of the parent the element follows when the parent changes size. With anchorMin == anchorMax the
// element keeps its size and stays at a fixed offset from that anchor point; with them apart it stretches
// with the parent, sizeDelta being added to the anchored span.
//
// The pivot (fraction of the element's own rectangle) is the point that is placed and about which the element
// scales. The element's position is its transform's local position (x, y; z is ignored): the offset of its
// pivot from the anchor point, in reference pixels, y down. The transform's local scale (x, y) scales the
// element and its children about the pivot; rotation is not applied to UI.
//
// Note: transform world positions of UI objects add local positions up the parent chain, so they equal canvas
// positions only when every anchor point coincides with its parent's pivot. To move an element across parents
// use CanvasPosition / SetCanvasPosition / SetParentKeepingPlace.
class UIRect : public Component {
  FF_COMPONENT(UIRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  // Children are drawn and hit only inside this rectangle.
  bool clipChildren = false;
  // Multiplies the opacity of this element and everything below it (fades of whole panels).
  float groupOpacity = 1;
  // Key navigation: Main marks the screen's main control, where the key focus starts; Skip leaves this
  // element and everything below it out of key navigation (controls that keys already drive some other way).
  enum class KeyFocus { Normal, Main, Skip };
  KeyFocus keyFocus = KeyFocus::Normal;
  // Laid out in the part of the parent that is clear of the screen's safe-area insets
  // (UISystem::SetSafeArea), so an element anchored to an edge stays visible and touchable beside a notch.
  // Backdrops leave it off and still cover the whole screen.
  bool keepInSafeArea = false;

  // Shorthands for builders.
  UIRect& SetAnchors(Vec2 min, Vec2 max);
  UIRect& SetAnchor(Vec2 point) { return SetAnchors(point, point); }
  UIRect& SetPivot(Vec2 p);
  UIRect& SetSize(Vec2 s);           // sizeDelta
  UIRect& SetPosition(Vec2 offset);  // the transform's local x, y
  // Stretches over the whole parent, with optional insets (left, top, right, bottom) in reference pixels.
  UIRect& Fill(float left = 0, float top = 0, float right = 0, float bottom = 0);
  Vec2 Position() const;
  // Sets sizeDelta so the element's actual size becomes size, whatever its anchors.
  void SetActualSize(Vec2 size);

  // The element's current rectangle in reference pixels of its canvas (scale of the chain applied).
  Rect CanvasRect() const;
  // The rectangle in window pixels, for the current viewport of the UI system.
  Rect ScreenRect() const;
  // The actual width and height before scaling, from the anchors, sizeDelta and the parent's size.
  Vec2 Size() const;
  // The pivot's place on the canvas; setting it moves the element there (parent scale is respected).
  Vec2 CanvasPosition() const;
  void SetCanvasPosition(Vec2 canvasPos);
  // Re-parents under another UI element without moving on the canvas.
  void SetParentKeepingPlace(Transform* parent);

  // The root canvas this element is drawn on, or nullptr when it is under none.
  Canvas* OwnerCanvas() const;

  // The parent's rectangle expressed in this element's parent frame (top-left corner and size, before scale).
  Rect ParentLocalRect() const;

  // Layout of one element in its parent: the parent's frame maps its local points to the canvas as
  // origin + scale * point, and parentLocal is the parent's rectangle in that frame. Gives the element's own
  // frame and its rectangle in it. rect may be null (a plain container that covers its parent).
  // The frame also carries its root canvas's safe rectangle (canvas pixels) down to the elements that keep to
  // it; an empty one means the whole canvas.
  struct Frame {
    Vec2 origin{0, 0};
    Vec2 scale{1, 1};
    Rect safe;
  };
  static void Place(const UIRect* rect, const Transform& t, const Frame& parentFrame, const Rect& parentLocal,
                    Frame& frame, Rect& local);
  static Rect ToCanvas(const Frame& f, const Rect& local);
  // The frame and local rectangle of the object that t belongs to, resolved up to its root canvas.
  static void Resolve(const Transform& t, Frame& frame, Rect& local);
};

}  // namespace ff
