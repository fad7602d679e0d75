#pragma once
#include <memory>

#include "engine/core/Color.h"

namespace ff {

class Mesh;

// Light cast on the ground, as meshes whose vertex colours carry it: a lamp's pool is painted into the
// ground it lies on (opaque, no extra drawing), a headlight's beam fades through its vertices' alpha.
class LightArt {
 public:
  // A flat disc of `radius` facing up whose colour runs from `centre` in the middle to what a pool has at
  // `rimShare` of its way out (white at 1): tinted with a surface's colour, that surface lit in the middle
  // and as it is beyond the pool's edge.
  static std::shared_ptr<const Mesh> PoolDisc(float radius, const Color& centre, float rimShare = 1,
                                              int segments = 16);
  // The same light continued on a ring from `inner` (colour `at inner`) to `outer` (white).
  static std::shared_ptr<const Mesh> PoolRing(float inner, float outer, const Color& atInner,
                                              int segments = 16);
  // A headlight beam on the ground ahead of z = 0: `nearWidth` wide there, `farWidth` at z = `length`,
  // white, opaque at the car and fading to nothing at its far end.
  static std::shared_ptr<const Mesh> Beam(float nearWidth, float farWidth, float length);
  // The colour a pool has at `share` of the way from its middle (0) to its rim (1).
  static Color PoolColor(const Color& centre, float share);
};

}  // namespace ff
