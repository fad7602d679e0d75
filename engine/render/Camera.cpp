/*
 * Picks the camera that draws the scene and turns its transform and lens settings into view and
 * projection matrices, which WorldToScreen multiplies to place a world point in the window.
 */
#include "engine/render/Camera.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"

namespace ff {

Camera* Camera::Main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : e->FindAll<Camera>()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->isMain || c->gameObject().HasTag(Tags::kMainCamera)) return c;
    if (!first) first = c;
  }
  return first;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  return Mat4::View(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  float n = nearClip > 1e-4f ? nearClip : 1e-4f;
  float f = farClip > n + 1e-3f ? farClip : n + 1e-3f;
  return Mat4::Perspective(fieldOfView, aspect > 0 ? aspect : 1, n, f);
}

bool Camera::WorldToScreen(const Vec3& world, int width, int height, Vec2& out) const {
  if (width <= 0 || height <= 0) return false;
  Mat4 vp = ProjectionMatrix(float(width) / height) * ViewMatrix();
  float w = 0;
  Vec3 ndc = vp.Project(world, &w);
  if (w <= 0) return false;
  // NDC y points up while pixel y points down, hence the flip: in an 800 x 600 window NDC (0, 0.5)
  // lands at pixel (400, 150).
  out = {(ndc.x * 0.5f + 0.5f) * width, (1 - (ndc.y * 0.5f + 0.5f)) * height};
  return true;
}

}  // namespace ff
