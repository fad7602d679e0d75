#pragma once
#include <string>
#include <vector>

namespace ff {

// The daily task list (tasks.json): each task's kind, target, coin reward and picture. Absent fields keep
// the defaults; wrong ones are reported naming the file and field. A "note" at the top is for designers.
struct TasksData {
  struct Entry {
    // killAny, killByName, winStreak, earnCoins, softPurchase_any or softPurchase_upgrade.
    std::string kind = "winStreak";
    std::string targetName;  // killByName only
    int target = 1;
    int reward = 100;
    // "coins" or one of TaskArt::Pictures().
    std::string picture = "star";
  };
  static constexpr size_t kMaxTasks = 64;

  std::vector<Entry> tasks;
  std::vector<std::string> problems;

  // The kind's value in the card's task type, -1 for a name that is none.
  static int KindValue(const std::string& kind);

  static TasksData Load(const std::string& path);
  static TasksData FromText(const std::string& text, const std::string& fileName);
};

}  // namespace ff
