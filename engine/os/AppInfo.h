#pragma once
#include <string>

namespace ff {

// Who the running program is: its version, identifier (which also forms the store-page link), the short name
// its folders go by and the title of its window. The program sets them at start; the engine has none of its
// own.
class AppInfo {
 public:
  static const std::string& Name() { return name_; }
  static const std::string& Title() { return title_; }
  static void SetName(std::string name) { name_ = std::move(name); }
  static void SetTitle(std::string title) { title_ = std::move(title); }
  static const std::string& Version() { return version_; }
  static const std::string& Identifier() { return identifier_; }
  static void SetVersion(std::string v) { version_ = std::move(v); }
  static void SetIdentifier(std::string id) { identifier_ = std::move(id); }
  // The operating system the game runs on: "iOS", "Android", "Linux", ...; tests may pretend another.
  static const std::string& PlatformName() { return platform_; }
  static bool RunsOnIos() { return platform_ == "iOS"; }
  static void SetPlatformName(std::string name) { platform_ = std::move(name); }

 private:
  static inline std::string version_ = "0.0.0";  // the program sets its build's version at start
  static inline std::string identifier_;
  static inline std::string name_;
  static inline std::string title_;
#if defined(__APPLE__) && defined(FF_IOS)
  static inline std::string platform_ = "iOS";
#elif defined(__ANDROID__)
  static inline std::string platform_ = "Android";
#elif defined(__APPLE__)
  static inline std::string platform_ = "macOS";
#elif defined(_WIN32)
  static inline std::string platform_ = "Windows";
#else
  static inline std::string platform_ = "Linux";
#endif
};

}  // namespace ff
