#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ff {

// Where the game's content (its data files) is found: next to the executable (a folder "data" beside it),
// then in the install prefix's data folder (found from the executable's own folder, so a moved prefix still
// works), then in the build tree (the build writes the folder into a file beside the executable it makes; an
// installed executable has none). A folder counts when it holds the vehicle list or a levels folder.
class ContentFolder {
 public:
  // The file beside a build-tree executable that names the build tree's content folder.
  static constexpr const char* kBuildTreeFile = "fossilfares.content-dir";

  struct Place {
    std::string path;
    std::string where;  // "next to the executable", "in the install prefix", "in the build tree"
  };

  // The places looked in, in order, for the executable in exeFolder. dataFromBin is the install prefix's
  // data folder relative to its bin folder ("../share/fossilfares").
  static std::vector<Place> Candidates(const std::string& exeFolder, const std::string& dataFromBin);
  // The first place that holds content, or nothing.
  static std::optional<Place> Find(const std::vector<Place>& places);
  static bool HoldsContent(const std::string& folder);
  // The folder of the running executable; empty when it cannot be told.
  static std::string ExecutableFolder();
  // "A (next to the executable), B (in the install prefix), ..." for messages.
  static std::string Describe(const std::vector<Place>& places);
};

}  // namespace ff
