/*
 * Drives file syncing with a fake syncer that only stores each copy's completion callback, so the
 * test itself decides when a copy ends, whether it succeeded, and which requests are answered by
 * it.
 */
#include "engine/os/FileSync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ff {
namespace {

TEST(FileSync, WithoutDeferredStorageARequestIsDoneAtOnce) {
  ASSERT_FALSE(FileSync::Deferred());
  bool done = false;
  FileSync::Request([&](bool ok, const std::string&) { done = ok; });
  EXPECT_TRUE(done);
}

// A request is served by a copy that began after it; requests made while one copy runs share the next.
TEST(FileSync, RequestsWhileACopyRunsShareTheNextCopy) {
  std::vector<FileSync::Done> copies;
  FileSync::UseSyncer([&](FileSync::Done d) { copies.push_back(std::move(d)); });
  std::vector<std::string> finished;
  auto request = [&](std::string name) {
    FileSync::Request([&finished, name](bool ok, const std::string& error) {
      finished.push_back(name + (ok ? "" : ": " + error));
    });
  };
  request("a");
  ASSERT_EQ(copies.size(), 1u);
  request("b");
  request("c");
  EXPECT_EQ(copies.size(), 1u) << "one copy at a time";
  copies[0](true, "");
  EXPECT_EQ(finished, std::vector<std::string>{"a"});
  ASSERT_EQ(copies.size(), 2u) << "the next copy starts for the waiting requests";
  copies[1](false, "quota exceeded");
  EXPECT_EQ(finished, (std::vector<std::string>{"a", "b: quota exceeded", "c: quota exceeded"}));
  EXPECT_EQ(copies.size(), 2u) << "nothing left to copy";
  // The syncer holds a reference to the local copies, so it must be removed before the test
  // returns. Removing it also turns Deferred() off again, which the first test requires if it runs
  // later.
  FileSync::UseSyncer(nullptr);
  EXPECT_FALSE(FileSync::Deferred());
}

}  // namespace
}  // namespace ff
