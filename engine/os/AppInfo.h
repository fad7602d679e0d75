#pragma once
#include <string>

namespace ff {

// The application's version and identifier (the identifier also forms the store-page link).
class AppInfo {
 public:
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
  static inline std::string identifier_ = "com.fossilfares.taxi";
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
