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

}  // namespace

std::string DataFolder::Path() {
  if (!override_.empty()) return override_;
  // Relative values of XDG_DATA_HOME are ignored, as the base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    base = fs::path(home) / ".local" / "share";
  }
  if (AppInfo::Name().empty()) return {};
  return (base / AppInfo::Name()).string();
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
