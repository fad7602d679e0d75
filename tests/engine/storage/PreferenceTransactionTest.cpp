/*
 * Checks that the writes made while a PreferenceTransaction is open are kept together by Commit or
 * undone together. The tests share a helper that changes a balance, a vehicle flag and a purchase
 * count, so a half-applied purchase shows as figures that disagree. They cover a store on a file,
 * one in memory, a session store whose folder is missing, and a child process killed while it
 * writes. Stores on a file are opened again at the end, to compare what reached the disk with what
 * was reported before.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/PreferenceTransaction.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TempDir.h"

using namespace ff;
using ff::testing::ForkAndKill;
using ff::testing::KilledChild;
using ff::testing::TempDir;

namespace {

// A purchase as the garage makes it: the price leaves the balance and the vehicle is unlocked.
void Buy(PreferenceStore& s, int vehicle, int price) {
  // The balance and the count are read back from the store before each change, so an error in an
  // earlier purchase carries on into the later figures.
  s.SetInt("GameCoins", s.GetInt("GameCoins") - price);
  s.SetInt("Car" + std::to_string(vehicle), 1);
  s.SetInt("PlayerPurchases", s.GetInt("PlayerPurchases") + 1);
}

}  // namespace

TEST(PreferenceTransaction, CommitsEveryWriteOrNone) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "file");
    auto s = inMemory ? PreferenceStore::OpenInMemory() : PreferenceStore::Open(path);
    s->SetInt("GameCoins", 1000);
    {
      PreferenceTransaction purchase(*s);
      Buy(*s, 2, 300);
      EXPECT_EQ(s->GetInt("GameCoins"), 700) << "reads inside see the transaction's writes";
      EXPECT_TRUE(purchase.Commit());
    }
    {
      // Goes out of scope without Commit, so its destructor has to undo the writes; the balance
      // would otherwise stay at 700 - 500 = 200.
      PreferenceTransaction abandoned(*s);
      Buy(*s, 3, 500);
      s->SetString("ProfileName", "Rex");
    }
    EXPECT_EQ(s->GetInt("GameCoins"), 700) << "an abandoned transaction leaves the values as before";
    // The default of -1 tells a missing key from a stored 0: undoing must remove a key that was
    // new.
    EXPECT_EQ(s->GetInt("Car3", -1), -1);
    EXPECT_EQ(s->KindOf("ProfileName"), std::nullopt);
    {
      PreferenceTransaction outer(*s);
      Buy(*s, 4, 100);
      {
        PreferenceTransaction inner(*s);
        s->SetInt("XP", 5);
        EXPECT_TRUE(inner.Commit()) << "an inner transaction joins the outer one";
      }
      {
        PreferenceTransaction inner(*s);
        s->SetInt("XP", 9);
      }
      EXPECT_FALSE(outer.Commit()) << "abandoning an inner one abandons the whole";
    }
    EXPECT_EQ(s->GetInt("GameCoins"), 700);
    EXPECT_EQ(s->GetInt("Car4", -1), -1);
    // Not even the 5 from the inner transaction that did commit survives, because only the outer
    // one decides.
    EXPECT_EQ(s->GetInt("XP", -1), -1);
    if (!inMemory) {
      EXPECT_TRUE(s->SetInt("UnlockedLevels", 2)) << "the store writes on after a rollback";
      // Release the first store before opening the file again, so that the values below come from
      // the disk.
      s.reset();
      auto again = PreferenceStore::Open(path);
      EXPECT_EQ(again->GetInt("GameCoins"), 700);
      EXPECT_EQ(again->GetInt("Car2"), 1);
      EXPECT_EQ(again->GetInt("Car3", -1), -1);
      EXPECT_EQ(again->GetInt("Car4", -1), -1);
      EXPECT_EQ(again->GetInt("PlayerPurchases"), 1);
      EXPECT_EQ(again->GetInt("UnlockedLevels"), 2);
    }
  }
}

TEST(PreferenceTransaction, OnASessionStoreTheWritesReachTheFileTogether) {
  Log::SetStderr(false);
  TempDir dir;
  const std::string path = dir.File("later/prefs.sqlite");
  auto s = PreferenceStore::Open(path);  // its folder is missing: a session store
  ASSERT_TRUE(s->IsSessionStore());
  s->SetInt("GameCoins", 1000);
  {
    PreferenceTransaction purchase(*s);
    Buy(*s, 1, 400);
    EXPECT_FALSE(purchase.Commit()) << "not saved";
  }
  EXPECT_EQ(s->GetInt("GameCoins"), 600) << "but kept for the session";
  // Once the folder exists, Retry can write out what the session store has held in memory, the
  // purchase included.
  std::filesystem::create_directory(dir.File("later"));
  EXPECT_TRUE(s->Retry());
  s.reset();
  auto again = PreferenceStore::Open(path);
  EXPECT_EQ(again->GetInt("GameCoins"), 600);
  EXPECT_EQ(again->GetInt("Car1"), 1);
  Log::SetStderr(true);
}

// A child process makes purchases, each in one transaction, and is killed at a random moment; the store must
// then show whole purchases only: the coins spent are exactly the prices of the vehicles owned.
TEST(PreferenceTransaction, KilledProcessLeavesEachPurchaseWholeOrNotAtAll) {
  // The seed goes into the trace so that a failing run's random draws can be repeated.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  constexpr int kStart = 1'000'000;
  auto price = [](int vehicle) { return 10 + vehicle % 7; };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    // The temporary store is released at the end of this statement, before the child is forked and
    // opens its own.
    PreferenceStore::Open(path)->SetInt("GameCoins", kStart);
    const int killAfter = std::uniform_int_distribution<int>(1, 1500)(rng);
    const int pauseMicros = std::uniform_int_distribution<int>(0, 300)(rng);
    const KilledChild run = ForkAndKill(
        [&](const std::function<void(int)>& ack) {
          auto s = PreferenceStore::Open(path);
          for (int vehicle = 0;; ++vehicle) {
            PreferenceTransaction purchase(*s);
            Buy(*s, vehicle, price(vehicle));
            if (!purchase.Commit()) ::_exit(3);
            // Acknowledged only after Commit returned true, so the parent may insist on finding
            // this purchase.
            ack(vehicle);
          }
        },
        killAfter, pauseMicros);
    const int acked = run.acked;
    ASSERT_TRUE(run.Killed()) << "writer ended by itself: " << run.status;

    auto s = PreferenceStore::Open(path);
    // Counts up from vehicle 0 to the first one not owned: with vehicles 0 to 2 in the file, owned
    // is 3 and spent is 10 + 11 + 12 = 33.
    int owned = 0, spent = 0;
    while (s->GetInt("Car" + std::to_string(owned)) == 1) spent += price(owned++);
    // Vehicles count from 0, so an acknowledged 4 means at least five owned. There may be more, as
    // the kill can fall between Commit and its acknowledgement.
    EXPECT_GE(owned, acked + 1) << "every committed purchase is kept";
    EXPECT_EQ(s->GetInt("Car" + std::to_string(owned + 1), -1), -1);
    EXPECT_EQ(s->GetInt("GameCoins"), kStart - spent) << owned << " vehicles owned";
    EXPECT_EQ(s->GetInt("PlayerPurchases"), owned);
  }
}
