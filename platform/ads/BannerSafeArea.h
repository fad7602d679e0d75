#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace ff {

class Canvas;

// Keeps a screen element clear of the banners on screen, at every canvas size, and moves it back when they
// go. Two ways, by what the element is:
//
// - Column (HUD elements along an edge): an element in the upper half of its canvas that shares columns with
//   a banner along the top edge slides down below it, one in the lower half slides up above a banner along
//   the bottom edge. Elements of one column move by the same amount, so they keep their spacing.
// - Aside (cards and panels): the element takes the smallest change that leaves it inside its canvas and off
//   every banner: a move sideways, up or down or both, or with it a shrink about its pivot (down to
//   minScale) where that makes the way travelled shorter, counting a shrink as the way its corners travel.
//   An element that becomes active is placed at once, so it never shows under a banner; later changes slide.
//
// Banners are measured on the ad overlay's canvas and carried over to the element's, so the two canvases may
// scale differently.
class BannerSafeArea : public Component {
  FF_COMPONENT(BannerSafeArea)
 public:
  enum class Way { Column, Aside };
  Way way = Way::Column;
  float margin = 16;      // reference pixels between the banner and the element
  float slideSpeed = 14;  // fraction of the remaining way per second, in real time
  float minScale = 0.6f;  // Aside: the smallest an element shrinks to

  // The offset the element is moved by now (its canvas's pixels, y down) and its scale against its own.
  Vec2 Shift() const { return shift_; }
  float Scale() const { return scale_; }

  // Where an element of rectangle `rect` (pivot as a fraction of it) goes on a canvas of `canvas` size to
  // stay clear of `banners` with `margin` between: the move and the scale. Aside's rule, for any caller.
  struct Placement {
    Vec2 shift;
    float scale = 1;
  };
  static Placement Aside(const Rect& rect, Vec2 pivot, Vec2 canvas, const std::vector<Rect>& banners,
                         float margin, float minScale);

 protected:
  void OnEnabled() override;
  void OnStarted() override;
  void OnLateFrame() override;

 private:
  std::vector<Rect> BannersOnCanvas(Vec2 canvasSize, float canvasScale);

  Vec2 base_;
  Vec3 baseScale_{1, 1, 1};  // the element's own scale, without ours
  Vec3 applied_{1, 1, 1};    // the scale we set last
  Vec2 shift_;
  float scale_ = 1;
  bool placed_ = false;
  bool snap_ = true;
  Ref<Canvas> overlay_;  // the ad overlay's canvas, found once
};

}  // namespace ff
