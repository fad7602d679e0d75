#include "game/props/DinosaurIdle.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ff {

namespace {

// Single-axis turns, cheaper than general Euler angles for the many small sways of a frame.
Quat TurnX(float deg) {
  float h = deg * 0.5f * Mathf::Deg2Rad;
  return Quat(std::sin(h), 0, 0, std::cos(h));
}
Quat TurnY(float deg) {
  float h = deg * 0.5f * Mathf::Deg2Rad;
  return Quat(0, std::sin(h), 0, std::cos(h));
}

}  // namespace

float DinosaurIdle::Rand01() {
  rng_ = rng_ * 1664525u + 1013904223u;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void DinosaurIdle::OnStarted() {
  rng_ = seed ? seed : 1;
  auto grab = [&](Part& p, const char* path) {
    Transform* t = transform().ChildByName(path);
    p.t = t;
    if (t) {
      p.rest = t->LocalRotation();
      p.restScale = t->LocalScale();
    }
  };
  grab(body_, "Body");
  grab(neck_, "Neck");
  grab(head_, "Neck/Head");
  grab(tail_, "Tail");
  const char* legs[4] = {"Leg0", "Leg1", "Leg2", "Leg3"};
  for (int i = 0; i < 4; ++i) grab(legs_[i], legs[i]);
  home_ = transform().Position();
  phase_ = Rand01() * 6.28f;
  wait_ = 1 + Rand01() * 4;
}

void DinosaurIdle::PickTarget() {
  float a = Rand01() * 2 * Mathf::Pi;
  float r = roam * std::sqrt(Rand01());
  target_ = home_ + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
  walking_ = roam > 0.5f;
}

void DinosaurIdle::Rest(Part& p, const Quat& delta) const {
  if (p.t) p.t->SetLocalRotation(p.rest * delta);
}

void DinosaurIdle::OnFrame() {
  // Slow idle motion reads just as well at half the frame rate; neighbours take turns frame by frame.
  pending_ += Time::DeltaTime();
  if (((Time::FrameCount() + seed) & 1) != 0) return;
  float dt = pending_;
  pending_ = 0;
  if (dt <= 0) return;
  clock_ += dt;
  float t = clock_ + phase_;

  if (walking_) {
    Vec3 pos = transform().Position();
    Vec3 to = target_ - pos;
    to.y = 0;
    float dist = to.Length();
    if (dist < 0.3f) {
      walking_ = false;
      wait_ = 3 + Rand01() * 5;
    } else {
      Quat want = Quat::LookRotation(to / dist);
      Quat now = Quat::RotateTowards(transform().Rotation(), want, turnSpeed * dt);
      transform().SetRotation(now);
      // Walk only roughly facing the goal, so it turns on the spot first.
      if (Quat::Angle(now, want) < 35) {
        float step = std::min(walkSpeed * dt, dist);
        transform().SetPosition(pos + now.Forward() * step);
        stride_ += dt * walkSpeed * 2.2f;
      }
    }
  } else {
    wait_ -= dt;
    if (wait_ <= 0) PickTarget();
  }

  // Legs swing while walking and come back to rest once when it stops.
  if (walking_ || legsSwung_) {
    float swing = walking_ ? std::sin(stride_ * 3.0f) * 18.0f : 0.0f;
    Quat fore = TurnX(swing), back = TurnX(-swing);
    for (int i = 0; i < 4; ++i) Rest(legs_[i], i % 2 == (i / 2) % 2 ? fore : back);
    legsSwung_ = walking_;
  }
  Rest(neck_, TurnY(std::sin(t * 0.31f) * 10.0f) * TurnX(std::sin(t * 0.7f) * 6.0f));
  Rest(head_, TurnX(std::sin(t * 1.3f + 1.0f) * 8.0f));
  Rest(tail_, TurnY(std::sin(t * 1.1f) * 12.0f));
  if (body_.t) {
    float breath = 1.0f + std::sin(t * 1.6f) * 0.015f;
    body_.t->SetLocalScale(Vec3(body_.restScale.x * breath, body_.restScale.y * breath, body_.restScale.z));
  }
}

}  // namespace ff
