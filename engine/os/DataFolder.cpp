/*
 * Works out where the player's files live, and creates or moves such folders. The data, cache and
 * state paths are computed afresh on request: an override wins, then an absolute path from the
 * environment, then a folder under home, with the program's name added to the last two. These
 * functions only build strings, and an empty one means no place is known; Prepare is the step that
 * creates the data folder. AppInfo's name must therefore be set before they are asked, unless an
 * override is in use. The pictures folder is looked up separately and must already exist.
 */
#include "engine/os/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/os/AppInfo.h"

namespace ff {
namespace fs = std::filesystem;

namespace {

// An absolute HOME wins; otherwise the password database entry of the real user id is used, with
// the same demand for an absolute path.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// The game's folder under the base folder that variable names, else under fallback in the home folder.
// Relative values are ignored, as the base directory rules say.
std::string UserFolder(const char* variable, const fs::path& fallback) {
  const char* xdg = std::getenv(variable);
  fs::path base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    base = fs::path(home) / fallback;
  }
  // Without a name the result would be the base folder itself, which other programs share.
  if (AppInfo::Name().empty()) return {};
  return (base / AppInfo::Name()).string();
}

// XDG_PICTURES_DIR's value in a user-dirs.dirs file: a shell assignment of a quoted path that is absolute or
// starts with $HOME/. Empty when the file does not name one.
std::string PicturesFromUserDirs(const fs::path& file, const std::string& home) {
  std::ifstream in(file);
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  std::string line, found;
  for (int lines = 0; lines < 200 && std::getline(in, line); ++lines) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(start + kKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    // A lone quote is both front and back, so the length is checked too before both ends are cut
    // off.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      if (home.empty()) continue;
      // Drops the five characters of $HOME: with home /home/u, $HOME/Pictures becomes
      // /home/u/Pictures.
      value = home + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') found = value;  // the last assignment wins, as in the shell
  }
  return found;
}

}  // namespace

std::string DataFolder::PicturesPath() {
  const std::string home = HomeFolder();
  std::string folder;
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && xdg[0] == '/') {
    folder = xdg;
  } else {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base = config && config[0] == '/' ? fs::path(config)
                    : home.empty()             ? fs::path()
                                               : fs::path(home) / ".config";
    if (!base.empty()) folder = PicturesFromUserDirs(base / "user-dirs.dirs", home);
  }
  if (folder.empty()) return {};
  std::error_code ec;
  fs::path p = fs::path(folder).lexically_normal();
  if (!fs::is_directory(p, ec)) return {};
  // Compares the folders on disk, so a link to home or another spelling of it is caught as well.
  if (!home.empty() && fs::equivalent(p, home, ec)) return {};
  std::string out = p.string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string DataFolder::Path() {
  if (!override_.empty()) return override_;
  return UserFolder("XDG_DATA_HOME", fs::path(".local") / "share");
}

std::string DataFolder::CachePath() {
  if (!override_.empty()) return (fs::path(override_) / "cache").string();
  return UserFolder("XDG_CACHE_HOME", ".cache");
}

std::string DataFolder::StatePath() {
  if (!override_.empty()) return override_;
  return UserFolder("XDG_STATE_HOME", fs::path(".local") / "state");
}

bool DataFolder::MoveFolder(const std::string& from, const std::string& to) {
  std::error_code ec;
  // The entry itself is examined, not a link's target, so a symbolic link to a folder is not
  // moved.
  if (!fs::is_directory(fs::symlink_status(from, ec))) return false;
  // A dangling link at the target counts as existing too and stops the move.
  if (fs::exists(fs::symlink_status(to, ec))) {
    Log::Info("Left " + from + " in place: " + to + " exists already");
    return false;
  }
  fs::create_directories(fs::path(to).parent_path(), ec);
  // Overwrites any error from creating the parents; if they are missing, the rename fails and
  // reports it.
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) {
    Log::Warning("Could not move " + from + " to " + to + ": " + ec.message());
    return false;
  }
  // Another file system: a whole copy under a temporary name first, so a failed copy leaves nothing behind
  // and the original is removed only once the copy is in place.
  const std::string partial = to + ".moving";
  // Clears what an interrupted earlier move left, which would otherwise mix with the new copy or
  // make it fail.
  fs::remove_all(partial, ec);
  fs::copy(from, partial, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  // Both names share a parent folder, so the finished copy appears under its final name in one
  // step.
  if (!ec) fs::rename(partial, to, ec);
  if (ec) {
    Log::Warning("Could not move " + from + " to " + to + ": " + ec.message());
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    return false;
  }
  fs::remove_all(from, ec);
  return true;
}

std::optional<std::string> DataFolder::Prepare() {
  std::string path = Path();
  if (path.empty()) {
    Log::Error(AppInfo::Name().empty() ? "Data folder: the program has not named its folder; pass --data-dir"
                                       : "Data folder: no home folder is known; set HOME or pass --data-dir");
    return std::nullopt;
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !fs::is_directory(path, ec)) {
    Log::Error("Data folder " + path + " could not be created: " + (ec ? ec.message() : "not a folder"));
    return std::nullopt;
  }
  return path;
}

std::string DataFolder::FilePath(std::string_view fileName) {
  return (fs::path(Path()) / fileName).string();
}

void DataFolder::SetOverride(std::string dir) {
  if (dir.empty()) {
    override_.clear();
    return;
  }
  std::error_code ec;
  // Resolved against the current folder now, so a later change of working folder does not move the
  // data.
  fs::path abs = fs::absolute(dir, ec);
  override_ = ec ? dir : abs.lexically_normal().string();
  while (override_.size() > 1 && override_.back() == '/') override_.pop_back();
}

}  // namespace ff
