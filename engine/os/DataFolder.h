#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ff {

// The folder that holds the player's data (preference store, log, analytics file): $XDG_DATA_HOME/NAME, else
// ~/.local/share/NAME, where NAME is the program's (AppInfo::Name), unless an override (--data-dir) names another.
class DataFolder {
 public:
  // The folder in use; empty when there is no override and no home folder or program name is known.
  static std::string Path();
  // Creates the folder (and its parents) when missing. The folder, or nothing with a log line saying why.
  static std::optional<std::string> Prepare();
  // Path of a file inside the folder.
  static std::string FilePath(std::string_view fileName);

  // Uses dir instead of the user's folder (made absolute); an empty dir goes back to the user's folder.
  static void SetOverride(std::string dir);
  static bool HasOverride() { return !override_.empty(); }

 private:
  static inline std::string override_;
};

}  // namespace ff
