#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace ff {

// The built game program on an empty store of its own, driven line by line through its automation interface;
// quit when the test ends, and its data folder removed.
class AutomatedGame : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  std::string dir;
  std::unique_ptr<ChildProcess> game;

  // Starts the program headless with the given seed and any further options; the data folder is named after
  // the test.
  void Start(const std::string& folderPrefix, int seed, const std::vector<std::string>& more = {}) {
    namespace fs = std::filesystem;
    dir = (fs::temp_directory_path() / (folderPrefix + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    fs::remove_all(dir);
    std::vector<std::string> args{"--headless", "--automation", "--data-dir",
                                  dir,          "--seed",       std::to_string(seed)};
    args.insert(args.end(), more.begin(), more.end());
    game = std::make_unique<ChildProcess>(FOSSILFARES_PATH, args);
    ASSERT_TRUE(game->Started());
  }
  void TearDown() override {
    if (game) {
      game->WriteLine("quit");
      EXPECT_EQ(game->Wait(), 0) << game->Stderr();
    }
    std::filesystem::remove_all(dir);
  }

  // The whole reply to one command.
  json Reply(const std::string& line) {
    EXPECT_TRUE(game->WriteLine(line));
    auto reply = game->ReadLine();
    if (!reply) {
      ADD_FAILURE() << "no reply to \"" << line << "\"; stderr:\n" << game->Stderr();
      return json();
    }
    json r = json::parse(*reply, nullptr, false);
    EXPECT_FALSE(r.is_discarded()) << *reply;
    return r;
  }
  // The value of a command that must succeed.
  json Value(const std::string& line) {
    json r = Reply(line);
    EXPECT_TRUE(r.is_object() && r.value("ok", false)) << line << " -> " << r.dump();
    return r.is_object() && r.contains("value") ? r["value"] : json();
  }
  bool Active(const std::string& path) { return Value("get " + path).value("active", false); }
  std::string Scene() { return Value("scene").value("name", ""); }
  std::string Text(const std::string& path) { return Value("get " + path).value("text", ""); }
  void Click(const std::string& path) { EXPECT_EQ(Value("click " + path)["hit"], path); }
};

}  // namespace ff
