#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ff {

// Opens a web or store-page address outside the game. The address goes to the platform as one argument and
// never through a shell. Without a real display (headless runs) the address is only logged.
class UrlOpener {
 public:
  using Handler = std::function<bool(const std::string& url)>;

  // False (with a log line) for an address that is not absolute ("scheme:...") or holds spaces or control
  // characters, or when the platform could not open it.
  static bool OpenUrl(std::string_view url);
  static bool IsOpenable(std::string_view url);

  // Replaces what opening does (tests capture the address); an empty handler restores the platform's.
  static void SetHandler(Handler handler);

 private:
  static bool OpenWithPlatform(const std::string& url);
  static inline Handler handler_;
};

}  // namespace ff
