#include "engine/os/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/os/AppInfo.h"

namespace ff {
namespace fs = std::filesystem;

namespace {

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
  if (AppInfo::Name().empty()) return {};
  return (base / AppInfo::Name()).string();
}

}  // namespace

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
  if (!fs::is_directory(fs::symlink_status(from, ec))) return false;
  if (fs::exists(fs::symlink_status(to, ec))) {
    Log::Info("Left " + from + " in place: " + to + " exists already");
    return false;
  }
  fs::create_directories(fs::path(to).parent_path(), ec);
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) {
    Log::Warning("Could not move " + from + " to " + to + ": " + ec.message());
    return false;
  }
  // Another file system: a whole copy under a temporary name first, so a failed copy leaves nothing behind
  // and the original is removed only once the copy is in place.
  const std::string partial = to + ".moving";
  fs::remove_all(partial, ec);
  fs::copy(from, partial, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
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
  fs::path abs = fs::absolute(dir, ec);
  override_ = ec ? dir : abs.lexically_normal().string();
  while (override_.size() > 1 && override_.back() == '/') override_.pop_back();
}

}  // namespace ff
