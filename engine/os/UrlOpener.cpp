/*
 * Checks an address and passes it to the installed handler or, when there is none, to SDL. The
 * check comes first, so a handler receives only addresses that passed it. The handler is shared by
 * the whole program.
 */
#include "engine/os/UrlOpener.h"

#include <SDL.h>

#include <cctype>
#include <cstring>

#include "engine/core/Log.h"

namespace ff {

bool UrlOpener::IsOpenable(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return false;
  // The part before the first colon must be a scheme: "mailto:x" passes, "1a:x" and "web:" do not.
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = url[i];
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  if (colon + 1 == url.size()) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool UrlOpener::OpenUrl(std::string_view url) {
  std::string text(url);
  if (!IsOpenable(url)) {
    Log::Warning("Not opening \"" + text + "\": not an absolute address without spaces");
    return false;
  }
  if (handler_) return handler_(text);
  return OpenWithPlatform(text);
}

void UrlOpener::SetHandler(Handler handler) {
  handler_ = std::move(handler);
}

bool UrlOpener::OpenWithPlatform(const std::string& url) {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  // SDL's windowless drivers count as no display, and the call still reports success.
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    Log::Info("Open URL (no display): " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("Could not open " + url + ": " + SDL_GetError());
    return false;
  }
  Log::Info("Open URL: " + url);
  return true;
}

}  // namespace ff
