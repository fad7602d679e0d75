/*
 * Lists the folders that might hold the game's content, starting from the executable's own, and
 * picks the first that does. ExecutableFolder gives the start for Candidates, whose ordered list
 * suits Find or, for a message, Describe. Use must have run first, because the build tree file and
 * the marks come from it.
 */
#include "engine/os/ContentFolder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ff {
namespace fs = std::filesystem;

std::vector<ContentFolder::Place> ContentFolder::Candidates(const std::string& exeFolder,
                                                            const std::string& dataFromBin) {
  std::vector<Place> places;
  if (exeFolder.empty()) return places;
  const fs::path exe(exeFolder);
  places.push_back({(exe / "data").lexically_normal().string(), "next to the executable"});
  // Normalising is textual: /opt/g/bin with ../share/g becomes /opt/g/share/g without looking at
  // the disk.
  if (!dataFromBin.empty())
    places.push_back({(exe / dataFromBin).lexically_normal().string(), "in the install prefix"});
  if (signs_.buildTreeFile.empty()) return places;
  std::ifstream pointer(exe / signs_.buildTreeFile);
  std::string line;
  // Only the first line counts; a trailing carriage return or spaces would otherwise become part
  // of the path.
  if (pointer && std::getline(pointer, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) places.push_back({fs::path(line).lexically_normal().string(), "in the build tree"});
  }
  return places;
}

bool ContentFolder::HoldsContent(const std::string& folder) {
  std::error_code ec;
  const fs::path f(folder);
  // An empty mark is skipped because it would match the folder itself.
  for (const std::string& mark : signs_.marks)
    if (!mark.empty() && fs::exists(f / mark, ec)) return true;
  return false;
}

std::optional<ContentFolder::Place> ContentFolder::Find(const std::vector<Place>& places) {
  for (const Place& p : places)
    if (HoldsContent(p.path)) return p;
  return std::nullopt;
}

std::string ContentFolder::ExecutableFolder() {
#ifdef __EMSCRIPTEN__
  // A browser page's program has no file of its own: its packed files sit in /game, the content in
  // /game/data as beside an installed executable.
  return "/game";
#endif
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable link the result is empty, which Candidates turns into an empty list.
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

std::string ContentFolder::Describe(const std::vector<Place>& places) {
  std::string text;
  for (const Place& p : places) text += (text.empty() ? "" : ", ") + p.path + " (" + p.where + ")";
  return text.empty() ? "nowhere (the executable's folder is unknown)" : text;
}

}  // namespace ff
