/*
 * Finds the nearest object that a ray segment hits in a Bullet collision world. Cast gathers
 * candidates from the broad phase, filters them by group, then has CastShape test each one
 * exactly. CastShape picks a method by shape type and calls itself for the children of a compound.
 * The best fraction so far is passed down as a limit, so a shape reports a hit only when it is
 * nearer than what was already found.
 */
#include "engine/physics/RayQuery.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <vector>

namespace ff {

namespace {

// Collects the objects the broad phase offers without testing them; returning true keeps the
// traversal going.
struct Candidates : btBroadphaseRayCallback {
  std::vector<const btCollisionObject*> objects;
  bool process(const btBroadphaseProxy* proxy) override {
    objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Slab test against a box centred on the origin: the ray is inside the box where its spans between
// the three pairs of faces overlap. From x = -3 to x = 3 with half extent 1, t0 is 2/6 and t1 is
// 4/6, so the fraction is 0.333 and the normal is -x.
bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half, float& fraction,
            btVector3& normal) {
  btVector3 dir = to - from;
  float enter = 0, exit = 1;
  int axis = -1;
  float sign = 0;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(from[i]) > half[i]) inside = false;
    // A ray parallel to this pair of faces would divide by almost zero; it misses if it lies
    // outside them and is otherwise unconstrained by this axis.
    if (std::fabs(dir[i]) < 1e-12f) {
      if (std::fabs(from[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - from[i]) / dir[i];
    float t1 = (half[i] - from[i]) / dir[i];
    float s = -1;  // the face entered: the one the ray meets first
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    if (t1 < exit) exit = t1;
    if (enter > exit) return false;
  }
  if (inside || axis < 0) return false;
  fraction = enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = sign;
  return true;
}

// Solves a*t*t + 2*b*t + c = 0 for a sphere centred on the origin. From z = -3 to z = 3 with
// radius 1: a = 36, b = -18, c = 8, disc = 36, so t = (18 - 6) / 36 = 0.333.
bool RaySphere(const btVector3& from, const btVector3& to, float radius, float& fraction, btVector3& normal) {
  btVector3 d = to - from;
  float a = d.dot(d);
  if (a < 1e-12f) return false;
  float b = from.dot(d);
  float c = from.dot(from) - radius * radius;
  if (c <= 0) return false;  // starts inside
  float disc = b * b - a * c;
  if (disc < 0) return false;
  float t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return false;
  fraction = t;
  normal = (from + d * t).normalized();
  return true;
}

}  // namespace

// On entry fraction is the limit to beat; fraction and normal change only when true is returned.
// An equal fraction does not count, so the first of two tied shapes wins.
bool RayQuery::CastShape(const btCollisionObject* object, const btCollisionShape* shape,
                         const btTransform& pose, const btVector3& from, const btVector3& to, float& fraction,
                         btVector3& normal, int& part) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btTransform inv = pose.inverse();
      btVector3 n;
      float f;
      auto* box = static_cast<const btBoxShape*>(shape);
      // The ray is moved into the shape's frame; a rigid transform keeps fractions unchanged, so
      // only the normal must be rotated back.
      if (!RayBox(inv * from, inv * to, box->getHalfExtentsWithMargin(), f, n) || f >= fraction) return false;
      fraction = f;
      normal = pose.getBasis() * n;
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      btTransform inv = pose.inverse();
      btVector3 n;
      float f;
      auto* sphere = static_cast<const btSphereShape*>(shape);
      if (!RaySphere(inv * from, inv * to, sphere->getRadius(), f, n) || f >= fraction) return false;
      fraction = f;
      normal = pose.getBasis() * n;
      return true;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      bool any = false;
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // An index found inside a nested compound is dropped: part names the child of the
        // outermost compound. Since fraction shrinks with each hit, the last child to succeed is
        // the nearest.
        int ignored = -1;
        if (CastShape(object, compound->getChildShape(i), pose * compound->getChildTransform(i), from, to,
                      fraction, normal, ignored)) {
          part = i;
          any = true;
        }
      }
      return any;
    }
    default: {
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_closestHitFraction = fraction;
      btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
      btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(object), shape, pose, cb);
      if (!cb.hasHit() || cb.m_closestHitFraction >= fraction) return false;
      fraction = cb.m_closestHitFraction;
      normal = cb.m_hitNormalWorld.normalized();
      return true;
    }
  }
}

bool RayQuery::Cast(btCollisionWorld& world, const btVector3& from, const btVector3& to, int groupMask,
                    const btCollisionObject* ignore, Hit& hit) {
  btVector3 ray = to - from;
  if (ray.length2() < 1e-12f) return false;
  Candidates cands;
  btVector3 dir = ray.normalized();
  for (int i = 0; i < 3; ++i) {
    // Bullet's tree traversal takes the inverse direction, with a huge number standing in for the
    // inverse of zero.
    cands.m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
    cands.m_signs[i] = cands.m_rayDirectionInverse[i] < 0;
  }
  // The ray's length, as dir is normalised: for (3, 0, 4) this is 0.6 * 3 + 0.8 * 4 = 5.
  cands.m_lambda_max = dir.dot(ray);
  world.getBroadphase()->rayTest(from, to, cands);

  float best = 1.0f;
  bool found = false;
  for (const btCollisionObject* o : cands.objects) {
    if (o == ignore) continue;
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || !(proxy->m_collisionFilterGroup & groupMask)) continue;
    float f = best;
    btVector3 n;
    int part = -1;
    if (!CastShape(o, o->getCollisionShape(), o->getWorldTransform(), from, to, f, n, part)) continue;
    best = f;
    found = true;
    hit.object = o;
    hit.part = part;
    hit.fraction = f;
    hit.normal = n;
  }
  return found;
}

}  // namespace ff
