#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

// Keeps a screen element clear of the banners on screen: an element in the upper half of its canvas that
// shares columns with a banner along the top edge slides down below it, one in the lower half slides up above
// a banner along the bottom edge, and both slide back when the banner goes. Elements of one column move by
// the same amount, so they keep their spacing.
class BannerSafeArea : public Component {
  FF_COMPONENT(BannerSafeArea)
 public:
  float margin = 16;      // reference pixels between the banner and the element
  float slideSpeed = 14;  // fraction of the remaining way per second, in real time

  // The offset the element is moved by now (reference pixels, y down).
  float Shift() const { return shift_; }

 protected:
  void OnStarted() override;
  void OnLateFrame() override;

 private:
  Vec2 base_;
  float shift_ = 0;
  bool placed_ = false;
};

}  // namespace ff
