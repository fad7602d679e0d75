#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ff {

// Where the game's content (its data files) is found: next to the executable (a folder "data" beside it),
// then in the install prefix's data folder (found from the executable's own folder, so a moved prefix still
// works), then in the build tree (the build writes the folder into a file beside the executable it makes; an
// installed executable has none). A folder counts when it holds one of the program's marks: files or folders
// that only its content has. The program names both at start (Use).
class ContentFolder {
 public:
  struct Signs {
    std::string buildTreeFile;       // beside a build-tree executable: names the build tree's content folder
    std::vector<std::string> marks;  // names inside a content folder, any one of which makes it count
  };
  static void Use(Signs signs) { signs_ = std::move(signs); }
  static const Signs& UsedSigns() { return signs_; }

  struct Place {
    std::string path;
    std::string where;  // "next to the executable", "in the install prefix", "in the build tree"
  };

  // The places looked in, in order, for the executable in exeFolder. dataFromBin is the install prefix's
  // data folder relative to its bin folder ("../share/NAME").
  static std::vector<Place> Candidates(const std::string& exeFolder, const std::string& dataFromBin);
  // The first place that holds content, or nothing.
  static std::optional<Place> Find(const std::vector<Place>& places);
  static bool HoldsContent(const std::string& folder);
  // The folder of the running executable; empty when it cannot be told.
  static std::string ExecutableFolder();
  // "A (next to the executable), B (in the install prefix), ..." for messages.
  static std::string Describe(const std::vector<Place>& places);

 private:
  static inline Signs signs_;
};

}  // namespace ff
