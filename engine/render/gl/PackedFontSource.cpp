#include "engine/render/gl/PackedFontSource.h"

#include <sys/stat.h>

#include <utility>

namespace ff {
namespace {

bool RegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

PackedFontSource::PackedFontSource(const Typeface& typeface, std::string folder)
    : typeface_(typeface), folder_(std::move(folder)) {}

std::vector<FontFile> PackedFontSource::Chain(bool bold) const {
  std::vector<FontFile> chain;
  // Bold text falls back on the regular files, so a folder with only regular fonts still draws it.
  for (const auto* files : {bold ? &typeface_.boldFiles : &typeface_.regularFiles, &typeface_.regularFiles})
    for (const std::string& name : *files) {
      // A name is a file in the folder, never a path that leads out of it.
      if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
      std::string path = folder_ + "/" + name;
      bool seen = false;
      for (const FontFile& f : chain) seen = seen || f.path == path;
      if (!seen && RegularFile(path)) chain.push_back({path, 0, name, {}});
    }
  return chain;
}

std::string PackedFontSource::Looked() const {
  std::string names;
  for (const std::string& n : typeface_.regularFiles) names += (names.empty() ? "" : ", ") + n;
  return "none of " + names + " is in " + folder_;
}

}  // namespace ff
