/*
 * Runs small prop scripts frame by frame with a fixed time step and checks what they do to their
 * objects: turning, scrolling a texture, hiding, destroying and playing a step sound. Expected
 * values come from frames times step times speed. The time scale is global state that some tests
 * set to zero, so the fixture puts it back to 1 before and after a test. Destroying objects takes
 * a further frame, which is why tests run one before they look at the result or start the next
 * case.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/core/GameTags.h"
#include "game/props/DestroyObject.h"
#include "game/props/DisableScript.h"
#include "game/props/Footstep.h"
#include "game/props/Rotate.h"
#include "game/props/Rotator.h"
#include "game/props/WaterFlow.h"

namespace ff {
namespace {

// With this step 60 frames make one second, so an expected turn or scroll over 60 frames equals
// the speed itself.
constexpr float kDt = 1.0f / 60;

class PropsTest : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override { Time::SetScale(1); }
  void TearDown() override { Time::SetScale(1); }

  // Each call makes a new material, so the water objects built here share none.
  GameObject* Water(const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->Add<MeshRenderer>(Mesh::Plane(4, 4, 1), Material::Lit(Color::White()));
    return o;
  }
  // Angle in degrees between two directions.
  static float Between(const Vec3& a, const Vec3& b) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN;
    // the clamp prevents that.
    float c = Vec3::Dot(a.Normalized(), b.Normalized());
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.2957795f;
  }
};

TEST_F(PropsTest, RotateSpinsAboutTheWorldVerticalKeepingItsTilt) {
  GameObject* sign = GameObject::Create("Sign");
  sign->transform().SetLocalEuler({20, 10, 0});
  sign->Add<Rotate>();
  engine.RunFrames(1, kDt);  // starts, then turns by one frame
  const Vec3 up0 = sign->transform().Up();
  const Vec3 fwd0 = sign->transform().Forward();
  engine.RunFrames(30, kDt);
  // Half a second at 100 degrees per second: the tilt of its up axis from the vertical is unchanged and its
  // heading turned by 50 degrees.
  EXPECT_NEAR(Between(sign->transform().Up(), Vec3::Up()), Between(up0, Vec3::Up()), 0.05f);
  // Dropping the height leaves only the headings, so the sign's tilt does not distort the angle.
  // 30 frames of 1/60 second at 100 degrees per second make 50 degrees.
  Vec3 flat0(fwd0.x, 0, fwd0.z), flat1(sign->transform().Forward().x, 0, sign->transform().Forward().z);
  EXPECT_NEAR(Between(flat0, flat1), 50, 0.2f);
}

TEST_F(PropsTest, RotatorTurnsBackwardsAboutItsOwnZ) {
  GameObject* fan = GameObject::Create("Fan");
  fan->transform().SetLocalEuler({0, 90, 0});
  fan->Add<Rotator>();
  const Vec3 axis = fan->transform().Forward();
  const Vec3 up0 = fan->transform().Up();
  engine.RunFrames(60, kDt);
  EXPECT_NEAR(Vec3::Dot(fan->transform().Forward(), axis), 1, 1e-4f);  // the axis stays
  // One second gives 70 degrees. The tolerance of 0.2 is smaller than one frame's turn of about
  // 1.17 degrees, so a missing or extra frame would show.
  EXPECT_NEAR(Between(fan->transform().Up(), up0), 70, 0.2f);
  // Backwards about z: the up axis swings towards +x of the object's own frame... that is, to its right
  // for a negative roll.
  Vec3 right0 = Quat::Euler(0, 90, 0) * Vec3::Right();
  // Between returns 70 for a turn either way, so the sign along the starting right axis tells the
  // direction.
  EXPECT_GT(Vec3::Dot(fan->transform().Up(), right0), 0);
}

TEST_F(PropsTest, SpinnersAndWaterStandStillAtTimeScaleZero) {
  GameObject* sign = GameObject::Create("Sign");
  sign->Add<Rotate>();
  GameObject* fan = GameObject::Create("Fan");
  fan->Add<Rotator>();
  GameObject* water = Water("Water");
  water->Add<WaterFlow>();
  // These frames get all three scripts running first; otherwise standing still later could just
  // mean that they never started.
  engine.RunFrames(10, kDt);
  Time::SetScale(0);
  const Quat s = sign->transform().Rotation(), f = fan->transform().Rotation();
  const Vec2 offset = water->Get<MeshRenderer>()->material->textureOffset;
  engine.RunFrames(30, kDt);
  // Exact equality is intended: at scale zero not even a tiny turn may be applied.
  EXPECT_EQ(sign->transform().Rotation(), s);
  EXPECT_EQ(fan->transform().Rotation(), f);
  EXPECT_EQ(water->Get<MeshRenderer>()->material->textureOffset, offset);
}

TEST_F(PropsTest, WaterScrollsItsOwnMaterialWithGameTime) {
  struct Case {
    float xSpeed, ySpeed;
  } cases[] = {{0.5f, 0.5f}, {1, 0}};
  for (const Case& c : cases) {
    auto shared = Material::Lit(Color::White());
    GameObject* water = GameObject::Create("Water");
    // The test keeps its own hold on the shared material, to see later that the scrolling went to
    // another instance belonging to this renderer.
    auto* renderer = water->Add<MeshRenderer>(Mesh::Plane(4, 4, 1), shared);
    auto* flow = water->Add<WaterFlow>();
    flow->xSpeed = c.xSpeed;
    flow->ySpeed = c.ySpeed;
    engine.RunFrames(1, kDt);
    // The first reading comes after one frame, so the start is over and the next 60 frames add
    // exactly one second of scrolling.
    const Vec2 a = renderer->material->textureOffset;
    engine.RunFrames(60, kDt);
    const Vec2 b = renderer->material->textureOffset;
    EXPECT_NEAR(b.x - a.x, c.ySpeed, 1e-3f);  // horizontal follows ySpeed
    EXPECT_NEAR(b.y - a.y, c.xSpeed, 1e-3f);  // vertical follows xSpeed
    // This checks the absolute offset as well as the gain: it equals game time since the start
    // multiplied by the speed.
    EXPECT_NEAR(b.x, static_cast<float>(Time::SinceStart()) * c.ySpeed, 1e-3f);
    EXPECT_EQ(shared->textureOffset, Vec2());  // other users of the material stay still
    // The water must be gone before the next case adds another, since a second water removes the
    // first one's object.
    engine.Destroy(water);
    engine.RunFrames(1, kDt);
  }
}

TEST_F(PropsTest, ASecondWaterRemovesTheFirstsWholeObject) {
  GameObject* lake = Water("Lake");
  GameObject* ripple = GameObject::Create("Ripple", &lake->transform());
  lake->Add<WaterFlow>();
  engine.RunFrames(1, kDt);
  // A Ref turns false once its object is destroyed, whereas the plain pointers would be left
  // dangling.
  Ref<GameObject> lakeRef(lake), rippleRef(ripple);
  GameObject* pond = Water("Pond");
  pond->Add<WaterFlow>();
  engine.RunFrames(1, kDt);
  EXPECT_FALSE(lakeRef);
  EXPECT_FALSE(rippleRef);
  // This has to be an ASSERT: with no water left, the next line would dereference a null result.
  ASSERT_EQ(engine.FindAll<WaterFlow>().size(), 1u);
  EXPECT_EQ(&engine.FindFirst<WaterFlow>()->gameObject(), pond);
}

TEST_F(PropsTest, DisableScriptHidesItsObjectAfterEachShowing) {
  GameObject* spark = GameObject::Create("Spark");
  spark->SetActive(false);  // so the delay is set before the first showing
  spark->Add<DisableScript>()->delay = 0.5f;
  spark->SetActive(true);
  // The checks at 0.4 and 0.6 seconds lie on either side of the delay of 0.5.
  engine.RunSeconds(0.4f, kDt);
  EXPECT_TRUE(spark->IsActiveSelf());
  engine.RunSeconds(0.2f, kDt);
  EXPECT_FALSE(spark->IsActiveSelf());
  // Showing the object again must restart the full delay, so each round expects it still visible
  // after 0.4 seconds.
  for (int i = 0; i < 2; ++i) {
    spark->SetActive(true);
    engine.RunSeconds(0.4f, kDt);
    EXPECT_TRUE(spark->IsActiveSelf());
    engine.RunSeconds(0.2f, kDt);
    // The first showing was checked above, so the rounds here are numbers 2 and 3.
    EXPECT_FALSE(spark->IsActiveSelf()) << "showing " << i + 2;
  }
  // Paused time holds it up.
  spark->SetActive(true);
  // One real second is twice the delay, but at scale zero no game time passes and the object stays
  // visible.
  Time::SetScale(0);
  engine.RunSeconds(1, kDt);
  EXPECT_TRUE(spark->IsActiveSelf());
}

TEST_F(PropsTest, DestroyObjectRemovesItsObjectAfterItsDuration) {
  GameObject* burst = GameObject::Create("Burst");
  burst->Add<DestroyObject>();
  Ref<GameObject> ref(burst);
  // The default duration is left in place; the checks at 1.9 and 2.1 seconds put it at about two.
  engine.RunSeconds(1.9f, kDt);
  EXPECT_TRUE(ref);
  engine.RunSeconds(0.2f, kDt);
  EXPECT_FALSE(ref);
}

TEST_F(PropsTest, FootstepSoundsOnlyOnGround) {
  struct Case {
    const char* tag;
    // The tag must match exactly: an untagged floor, an obstacle and the lower-case "ground" all
    // stay silent.
    bool sounds;
  } cases[] = {{GameTags::kGround, true}, {"", false}, {GameTags::kObstacle, false}, {"ground", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    GameObject* floor = GameObject::Create("Floor");
    floor->SetTag(c.tag);
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->Add<BoxCollider>(Vec3{20, 1, 20});
    GameObject* foot = GameObject::Create("Foot");
    foot->transform().SetPosition({0, 1, 0});
    // A kinematic body does not fall, so the foot stays at the height the test gives it.
    foot->Add<Rigidbody>(1.0f)->SetKinematic(true);
    foot->Add<BoxCollider>(Vec3{0.2f, 0.1f, 0.3f})->SetTrigger(true);
    auto* source = foot->Add<AudioSource>();
    // 11025 samples at 22050 a second last half a second, so the sound is still playing when it is
    // checked two steps later.
    source->clip = AudioClip::FromFloat("step", 22050, 1, std::vector<float>(11025, 0.2f));
    foot->Add<Footstep>();
    engine.RunFrames(3, Time::FixedStep);
    EXPECT_FALSE(source->IsPlaying());
    // The trigger box is 0.1 high, so at 0.02 its underside is at -0.03, slightly inside the floor
    // whose top is at 0.
    foot->transform().SetPosition({0, 0.02f, 0});
    engine.RunFrames(2, Time::FixedStep);
    EXPECT_EQ(source->IsPlaying(), c.sounds);
    // A floor left behind would lie in the same place as the next one and could sound a step under
    // the wrong tag.
    engine.Destroy(floor);
    engine.Destroy(foot);
    engine.RunFrames(1, Time::FixedStep);
  }
}

}  // namespace
}  // namespace ff
