#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ff {

// The folders of the player's files, after the XDG base directory rules, where NAME is the program's
// (AppInfo::Name):
//   data (preference store, analytics file)  $XDG_DATA_HOME/NAME, else ~/.local/share/NAME
//   cache (painted pictures and sounds)      $XDG_CACHE_HOME/NAME, else ~/.cache/NAME
//   state (the log)                          $XDG_STATE_HOME/NAME, else ~/.local/state/NAME
// An override (--data-dir) keeps all three in the folder it names: the data and log in it, the cache in its
// cache/ subfolder.
class DataFolder {
 public:
  // The folder in use; empty when there is no override and no home folder or program name is known.
  static std::string Path();
  // Creates the folder (and its parents) when missing. The folder, or nothing with a log line saying why.
  static std::optional<std::string> Prepare();
  // Path of a file inside the folder.
  static std::string FilePath(std::string_view fileName);
  // The cache and state folders in use; empty when neither an override nor a home folder is known.
  static std::string CachePath();
  static std::string StatePath();
  // The player's pictures folder, where desktop programs put what the player makes: $XDG_PICTURES_DIR, else
  // XDG_PICTURES_DIR in user-dirs.dirs of the config folder ($XDG_CONFIG_HOME, else ~/.config), with $HOME
  // expanded. Empty when neither names an existing folder, or the folder named is the home folder itself
  // (which the desktop's rules read as "no such folder").
  static std::string PicturesPath();

  // Moves the folder from to the path to, which must not exist yet: renamed, or across file systems copied
  // and then removed. Nothing happens when from is not a folder; when to exists, or the move fails, from is
  // left as it was. True when from was moved.
  static bool MoveFolder(const std::string& from, const std::string& to);

  // Uses dir instead of the user's folder (made absolute); an empty dir goes back to the user's folder.
  static void SetOverride(std::string dir);
  static bool HasOverride() { return !override_.empty(); }

 private:
  static inline std::string override_;
};

}  // namespace ff
