/*
 * Builds clips that clamp t to 0..1 and write straight to the animated object, keeping no state
 * beyond their captured end values.
 */
#include "engine/ui/UIClips.h"

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"

namespace ff {

std::shared_ptr<AnimClip> UIClips::Fade(float from, float to) {
  return std::make_shared<AnimClip>("Fade", [from, to](Animator& a, float t) {
    UIRect* r = a.gameObject().Get<UIRect>();
    if (!r) return;
    t = Mathf::Clamp01(t);
    float s = t * t * (3 - 2 * t);
    r->groupOpacity = from + (to - from) * s;
  });
}

std::shared_ptr<AnimClip> UIClips::Pop(float from) {
  return std::make_shared<AnimClip>("Pop", [from](Animator& a, float t) {
    t = Mathf::Clamp01(t);
    // Ease out with a small overshoot past 1.
    const float c1 = 1.70158f, c3 = c1 + 1;
    // e goes from 0 to 1 and peaks near 1.1 at t = 0.58, so a pop from 0.6 swells to about 1.04.
    float e = 1 + c3 * (t - 1) * (t - 1) * (t - 1) + c1 * (t - 1) * (t - 1);
    float s = from + (1 - from) * e;
    a.transform().SetLocalScale({s, s, 1});
  });
}

}  // namespace ff
