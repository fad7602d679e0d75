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

 private:
  static inline std::string version_ = "1.0.0";
  static inline std::string identifier_ = "com.fossilfares.taxi";
};

}  // namespace ff
