#include "engine/scene/KindCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace ff {
namespace {

struct Root {
  virtual ~Root() = default;
};
struct Shape : Root {};
struct Round : Shape {};
struct Square : Shape {};
struct Clickable {
  virtual ~Clickable() = default;
};
struct Button : Square, Clickable {};
struct Shared : virtual Root {};
struct Joined : Shared {};

template <class T>
bool SameAsDynamicCast(Root* p) {
  return KindCast<T>(p) == dynamic_cast<T*>(p);
}

// Every look-up answers as dynamic_cast would, also when asked again (the remembered answer), for each kind
// of relation: the type itself, a base, a derived class, an unrelated sibling, an interface beside the base
// (a different address), and a virtual base.
TEST(KindCast, AnswersAsDynamicCastForEveryRelation) {
  std::vector<std::unique_ptr<Root>> objects;
  objects.push_back(std::make_unique<Root>());
  objects.push_back(std::make_unique<Shape>());
  objects.push_back(std::make_unique<Round>());
  objects.push_back(std::make_unique<Square>());
  objects.push_back(std::make_unique<Button>());
  objects.push_back(std::make_unique<Joined>());
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& o : objects) {
      Root* p = o.get();
      EXPECT_TRUE(SameAsDynamicCast<Root>(p));
      EXPECT_TRUE(SameAsDynamicCast<Shape>(p));
      EXPECT_TRUE(SameAsDynamicCast<Round>(p));
      EXPECT_TRUE(SameAsDynamicCast<Square>(p));
      EXPECT_TRUE(SameAsDynamicCast<Button>(p));
      EXPECT_TRUE(SameAsDynamicCast<Clickable>(p));
      EXPECT_TRUE(SameAsDynamicCast<Shared>(p));
      EXPECT_TRUE(SameAsDynamicCast<Joined>(p));
    }
  }
  Button button;
  Root* asRoot = &button;
  EXPECT_EQ(KindCast<Clickable>(asRoot), static_cast<Clickable*>(&button));
  EXPECT_EQ(KindCast<Shape>(static_cast<Root*>(nullptr)), nullptr);
}

// Each thread keeps its own answers; threads asking at once about the same types all get the right ones.
TEST(KindCast, ThreadsAskingAtOnceGetTheRightAnswers) {
  Round round;
  Square square;
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10000; ++i) {
        if (KindCast<Round>(static_cast<Root*>(&round)) != &round) ++wrong[t];
        if (KindCast<Round>(static_cast<Root*>(&square)) != nullptr) ++wrong[t];
        if (KindCast<Shape>(static_cast<Root*>(&square)) != &square) ++wrong[t];
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace ff
