#pragma once
#include <string>
#include <string_view>

namespace ff {

// Where the designer data files live: the source tree's content/data unless a tool or test points elsewhere.
class ContentData {
 public:
  static std::string Path(std::string_view fileName);
  static const std::string& Folder();
  static void SetFolder(std::string folder);

 private:
  static std::string& Storage();
};

}  // namespace ff
