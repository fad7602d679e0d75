/*
 * Turns tasks.json, or the same text from memory, into a task list along with the problems met on
 * the way. Both entry points only make a reader and share one parsing function, so they apply the
 * same checks.
 */
#include "content/readers/TasksData.h"

#include <algorithm>
#include <array>
#include <climits>

#include "content/art/TaskArt.h"
#include "engine/data/DataReader.h"

namespace ff {

namespace {

// The position is the value KindValue returns, so "winStreak" is 2; reordering changes the
// numbers. The choices accepted while reading must stay the same names.
constexpr std::array<const char*, 6> kKinds{"killAny",   "killByName",       "winStreak",
                                            "earnCoins", "softPurchase_any", "softPurchase_upgrade"};

TasksData Read(DataReader& r) {
  TasksData d;
  // The note is read into a local and dropped.
  std::string note;
  r.Read("note", note);
  r.List<TasksData::Entry>(
      "tasks", d.tasks,
      [](DataReader& e, TasksData::Entry& t) {
        e.ReadChoice(
            "kind", t.kind,
            {"killAny", "killByName", "winStreak", "earnCoins", "softPurchase_any", "softPurchase_upgrade"});
        e.Read("targetName", t.targetName);
        e.Read("target", t.target, IntRange{0, INT_MAX});
        e.Read("reward", t.reward, IntRange{0, INT_MAX});
        // A copy is read first, so an unknown picture name is reported while the entry keeps its
        // default.
        std::string picture = t.picture;
        if (e.Read("picture", picture)) {
          const auto& known = TaskArt::Pictures();
          if (picture == "coins" || std::find(known.begin(), known.end(), picture) != known.end())
            t.picture = picture;
          else
            e.Problem("picture",
                      "\"coins\", \"trophy\", \"flag\", \"taxi\", \"wrench\" or \"star\" (found \"" +
                          picture + "\")");
        }
      },
      TasksData::kMaxTasks);
  // This comes before the problems are copied, so an empty list is itself among them.
  if (d.tasks.empty()) r.FileProblem("no task loaded");
  d.problems = r.Problems();
  return d;
}

}  // namespace

int TasksData::KindValue(const std::string& kind) {
  for (size_t i = 0; i < kKinds.size(); ++i)
    if (kind == kKinds[i]) return static_cast<int>(i);
  return -1;
}

TasksData TasksData::Load(const std::string& path) {
  DataReader r = DataReader::FromFile(path, "tasks.json");
  return Read(r);
}

TasksData TasksData::FromText(const std::string& text, const std::string& fileName) {
  DataReader r = DataReader::FromText(text, fileName);
  return Read(r);
}

}  // namespace ff
