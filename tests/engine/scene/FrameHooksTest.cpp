#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"

using namespace ff;
using Journal = std::vector<std::string>;

namespace {

// Records the per-frame hooks it gets, under its tag.
class AllHooks : public Component {
  FF_COMPONENT(AllHooks)
 public:
  AllHooks(Journal& j, std::string tag) : journal_(j), tag_(std::move(tag)) {}

 protected:
  void OnPhysicsStep() override { journal_.push_back(tag_ + ".step"); }
  void OnFrame() override { journal_.push_back(tag_ + ".frame"); }
  void OnLateFrame() override { journal_.push_back(tag_ + ".late"); }

 private:
  Journal& journal_;
  std::string tag_;
};

class FrameOnly : public Component {
  FF_COMPONENT(FrameOnly)
 public:
  explicit FrameOnly(Journal& j) : journal_(j) {}

 protected:
  void OnFrame() override { journal_.push_back("frameOnly.frame"); }

 private:
  Journal& journal_;
};

// Inherits its OnFrame from a class between it and Component.
class InheritsFrame : public FrameOnly {
  FF_COMPONENT(InheritsFrame)
 public:
  using FrameOnly::FrameOnly;
};

class NoHooks : public Component {
  FF_COMPONENT(NoHooks)
};

// Overrides OnFrame but declares, by hand, that it takes no per-frame hook: the engine must go by the
// declaration, so a component that opts out is never visited.
class OptedOut : public Component {
 public:
  explicit OptedOut(Journal& j) : journal_(j) {}
  std::string_view TypeName() const override { return "OptedOut"; }
  unsigned FrameHooks() const override { return 0; }

 protected:
  void OnFrame() override { journal_.push_back("optedOut.frame"); }
  void OnPhysicsStep() override { journal_.push_back("optedOut.step"); }
  void OnLateFrame() override { journal_.push_back("optedOut.late"); }

 private:
  Journal& journal_;
};

TEST(FrameHooks, ComeFromTheHooksAClassOverrides) {
  Journal j;
  Engine engine;
  GameObject* o = GameObject::Create("o");
  EXPECT_EQ(o->Add<AllHooks>(j, "a")->FrameHooks(), unsigned(kAllFrameHooks));
  EXPECT_EQ(o->Add<FrameOnly>(j)->FrameHooks(), unsigned(kFrameHook));
  EXPECT_EQ(o->Add<InheritsFrame>(j)->FrameHooks(), unsigned(kFrameHook));
  EXPECT_EQ(o->Add<NoHooks>()->FrameHooks(), 0u);
}

class StaysOnly : public Component {
  FF_COMPONENT(StaysOnly)
 protected:
  void OnTriggerStays(Collider&) override {}
};

// Inherits its OnTriggerStays and adds a collision hook.
class StaysAndCollides : public StaysOnly {
  FF_COMPONENT(StaysAndCollides)
 protected:
  void OnCollisionBegan(const Collision&) override {}
};

class EnterAndExit : public Component {
  FF_COMPONENT(EnterAndExit)
 protected:
  void OnTriggerEntered(Collider&) override {}
  void OnTriggerExited(Collider&) override {}
};

// The contact hooks likewise; a class declared without FF_COMPONENT has them all.
TEST(FrameHooks, ContactHooksComeFromTheHooksAClassOverrides) {
  Journal j;
  Engine engine;
  GameObject* o = GameObject::Create("o");
  EXPECT_EQ(o->Add<StaysOnly>()->ContactHooks(), unsigned(kTriggerStaysHook));
  EXPECT_EQ(o->Add<StaysAndCollides>()->ContactHooks(), unsigned(kTriggerStaysHook | kCollisionBeganHook));
  EXPECT_EQ(o->Add<EnterAndExit>()->ContactHooks(), unsigned(kTriggerEnteredHook | kTriggerExitedHook));
  EXPECT_EQ(o->Add<NoHooks>()->ContactHooks(), 0u);
  EXPECT_EQ(o->Add<OptedOut>(j)->ContactHooks(), unsigned(kAllContactHooks));
}

TEST(FrameHooks, OnlyComponentsWithAHookAreCalledAndInCreationOrder) {
  Journal j;
  Engine engine;
  // Interleaved with components that take no hook, on the same objects and on their own.
  GameObject* first = GameObject::Create("first");
  first->Add<OptedOut>(j);
  first->Add<AllHooks>(j, "a");
  first->Add<NoHooks>();
  GameObject* quiet = GameObject::Create("quiet");
  quiet->Add<OptedOut>(j);
  GameObject* second = GameObject::Create("second");
  second->Add<FrameOnly>(j);
  second->Add<AllHooks>(j, "b");
  engine.Frame(0.0f);  // starts
  j.clear();
  engine.Frame(0.02f);  // one physics step
  const Journal expected = {"a.step", "b.step", "a.frame", "frameOnly.frame", "b.frame", "a.late", "b.late"};
  EXPECT_EQ(j, expected);

  // A component destroyed leaves its lists; one made later joins them at the end.
  engine.Destroy(first);
  GameObject::Create("third")->Add<AllHooks>(j, "c");
  engine.Frame(0.0f);
  j.clear();
  engine.Frame(0.0f);
  EXPECT_EQ(j, (Journal{"frameOnly.frame", "b.frame", "c.frame", "b.late", "c.late"}));
}

}  // namespace
