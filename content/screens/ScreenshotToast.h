#pragma once
#include <string>

namespace ff {

class Engine;

// The toast that says where a screenshot went: built from ui/toast.json on first use and kept across scene
// loads, its captions from settings.json.
class ScreenshotToast {
 public:
  static void Show(Engine& engine, bool saved, const std::string& path);
};

}  // namespace ff
