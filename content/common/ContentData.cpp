/*
 * Keeps one content folder for the whole program, starting at FF_CONTENT_DATA_DIR; SetFolder
 * replaces it, affecting only later Path calls.
 */
#include "content/common/ContentData.h"

namespace ff {

std::string& ContentData::Storage() {
  static std::string folder = FF_CONTENT_DATA_DIR;
  return folder;
}

const std::string& ContentData::Folder() {
  return Storage();
}

void ContentData::SetFolder(std::string folder) {
  Storage() = std::move(folder);
}

std::string ContentData::Path(std::string_view fileName) {
  return Storage() + "/" + std::string(fileName);
}

}  // namespace ff
