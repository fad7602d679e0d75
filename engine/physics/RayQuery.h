#pragma once
#include <LinearMath/btTransform.h>

class btCollisionWorld;
class btCollisionObject;
class btCollisionShape;

namespace ff {

// Exact ray tests on a Bullet world: boxes and spheres are solved in closed form (Bullet's general convex ray
// test loses precision on large boxes such as ground slabs); other shapes use Bullet's own test. A ray that
// starts inside a box or sphere does not hit it.
class RayQuery {
 public:
  struct Hit {
    const btCollisionObject* object = nullptr;
    int part = -1;       // compound child index, or -1
    float fraction = 1;  // along from..to
    btVector3 normal{0, 1, 0};
  };

  // Objects whose broad-phase group is outside groupMask, and `ignore`, are skipped.
  static bool Cast(btCollisionWorld& world, const btVector3& from, const btVector3& to, int groupMask,
                   const btCollisionObject* ignore, Hit& hit);

 private:
  static bool CastShape(const btCollisionObject* object, const btCollisionShape* shape,
                        const btTransform& pose, const btVector3& from, const btVector3& to, float& fraction,
                        btVector3& normal, int& part);
};

}  // namespace ff
