/*
 * Builds a person's movements as functions of normalised time: each clip holds a lambda that works
 * out angles, mostly from sine waves, and hands them to the Animator through PosePart. The clips
 * keep no state between calls, so the same time gives the same pose. Walk and run share one stride
 * routine and differ only in its numbers. Each clip poses the same six parts, even those at rest,
 * so that no part keeps the angle another clip left it with.
 */
#include "content/characters/CharacterClips.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"

namespace ff {

namespace {

// Runs from -1 to 1, starting at 0. A whole number of cycles is back at 0 when t reaches 1, which
// lets a looped clip restart without a jump.
float Wave01(float t, float cycles = 1) {
  return std::sin(t * cycles * 2 * Mathf::Pi);
}

// Legs and arms swinging in opposition, the body bobbing twice a cycle.
void Stride(Animator& a, float t, float legSwing, float armSwing, float bob, float lean) {
  float s = Wave01(t);
  a.PosePart("LeftLeg", Quat::Euler(legSwing * s, 0, 0));
  a.PosePart("RightLeg", Quat::Euler(-legSwing * s, 0, 0));
  a.PosePart("LeftArm", Quat::Euler(-armSwing * s, 0, 0));
  a.PosePart("RightArm", Quat::Euler(armSwing * s, 0, 0));
  a.PosePart("Body", Quat::Euler(lean, 0, 0), Vec3(0, bob * std::fabs(Wave01(t)), 0));
  a.PosePart("Head", Quat::Identity());
}

}  // namespace

std::shared_ptr<AnimClip> CharacterClips::Idle() {
  return std::make_shared<AnimClip>("Idle", [](Animator& a, float t) {
    float breathe = Wave01(t);
    a.PosePart("Body", Quat::Identity(), Vec3(0, 0.01f * breathe, 0));
    a.PosePart("LeftArm", Quat::Euler(0, 0, 3 + 2 * breathe));
    a.PosePart("RightArm", Quat::Euler(0, 0, -3 - 2 * breathe));
    a.PosePart("LeftLeg", Quat::Identity());
    a.PosePart("RightLeg", Quat::Identity());
    // Half a cycle: the head is 8 degrees to one side at t = 0.5 and back at 0 at t = 1, so the
    // loop still joins.
    a.PosePart("Head", Quat::Euler(0, 8 * Wave01(t, 0.5f), 0));
  });
}

std::shared_ptr<AnimClip> CharacterClips::Walk() {
  return std::make_shared<AnimClip>("Walk", [](Animator& a, float t) { Stride(a, t, 25, 20, 0.03f, 2); });
}

std::shared_ptr<AnimClip> CharacterClips::Run() {
  return std::make_shared<AnimClip>("Run", [](Animator& a, float t) { Stride(a, t, 50, 45, 0.08f, 12); });
}

std::shared_ptr<AnimClip> CharacterClips::Sit() {
  return std::make_shared<AnimClip>("Sit", [](Animator& a, float t) {
    // Lowers into the seat over the first fifth of the state, then holds.
    float k = Mathf::Clamp01(t * 5);
    // At t = 0.1 k is 0.5, which puts the legs at -45 degrees and the body 0.175 down; from t =
    // 0.2 on the pose is fixed.
    a.PosePart("LeftLeg", Quat::Euler(-90 * k, 0, 0));
    a.PosePart("RightLeg", Quat::Euler(-90 * k, 0, 0));
    a.PosePart("LeftArm", Quat::Euler(-30 * k, 0, 0));
    a.PosePart("RightArm", Quat::Euler(-30 * k, 0, 0));
    a.PosePart("Body", Quat::Identity(), Vec3(0, -0.35f * k, 0));
    a.PosePart("Head", Quat::Identity());
  });
}

std::shared_ptr<AnimClip> CharacterClips::Wave() {
  return std::make_shared<AnimClip>("Wave", [](Animator& a, float t) {
    // Right arm raised sideways, waving twice a cycle.
    a.PosePart("RightArm", Quat::Euler(0, 0, 150 + 20 * Wave01(t, 2)));
    a.PosePart("LeftArm", Quat::Identity());
    a.PosePart("LeftLeg", Quat::Identity());
    a.PosePart("RightLeg", Quat::Identity());
    a.PosePart("Body", Quat::Euler(0, 0, -3));
    a.PosePart("Head", Quat::Euler(0, 0, 5 * Wave01(t)));
  });
}

std::shared_ptr<AnimClip> CharacterClips::Panic() {
  return std::make_shared<AnimClip>("Panic", [](Animator& a, float t) {
    // Arms flailing overhead, fast little steps, head shaking.
    float f = Wave01(t, 4);
    a.PosePart("LeftArm", Quat::Euler(0, 0, -160 + 25 * f));
    a.PosePart("RightArm", Quat::Euler(0, 0, 160 - 25 * f));
    a.PosePart("LeftLeg", Quat::Euler(30 * Wave01(t, 2), 0, 0));
    a.PosePart("RightLeg", Quat::Euler(-30 * Wave01(t, 2), 0, 0));
    a.PosePart("Body", Quat::Euler(-5, 0, 4 * f), Vec3(0, 0.05f * std::fabs(Wave01(t, 2)), 0));
    a.PosePart("Head", Quat::Euler(0, 25 * Wave01(t, 3), 0));
  });
}

}  // namespace ff
