#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec3.h"

union SDL_Event;

namespace ff {

class Input;

// The input backend for an SDL window: translates SDL's keyboard (keys by their place, the scancode, so a
// binding does not move with the keyboard layout), mouse, touch, text and game controller events into the
// Input system's own, raises window focus and minimise changes through WindowEvents (and tells the engine's
// frame pacer), and asks the engine to quit on SDL's quit event. It owns the game controllers it opened.
class SdlInput {
 public:
  // Names keys for the player (Input::KeyCaption) while it lives.
  explicit SdlInput(Input& input);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Translates and applies one SDL event; true when used.
  bool Handle(const SDL_Event& e);
  // Polls every pending SDL event; `also` sees every event first.
  void Pump(const std::function<void(const SDL_Event&)>& also = nullptr);
  // Waits up to `seconds` for the window system's next event, then pumps (the idle of a hidden window).
  void WaitForEvents(double seconds);
  // A pointer position in window units as drawable pixels, which the UI works in (they differ on a high-DPI
  // display); unchanged when either size is unknown.
  static Vec2 PointerScale(Vec2 windowPoint, int windowW, int windowH, int drawableW, int drawableH);
  // Starts SDL's game controller support if needed and opens attached controllers; later ones open when they
  // are plugged in (through Pump). Safe to call when there are none.
  void OpenGamepads();
  // Adds the pad mappings of a file in SDL's mapping format to SDL's own (lines for other systems are
  // skipped); a missing file adds none, quietly, and one that cannot be read or used is logged. Returns how
  // many it added, -1 when it failed.
  static constexpr const char* kPadMappingsFile = "gamecontrollerdb.txt";
  static constexpr unsigned kMaxPadMappingsBytes = 4u << 20;
  int AddPadMappingsFile(const std::string& path);
  int AddPadMappings(std::string_view text);

 private:
  // Focus, minimise and hide changes reach the current engine's frame pacer.
  static void TellPacer(int windowEvent);
  static Vec2 ToDrawable(unsigned windowId, int x, int y);
  Input& input_;
  std::vector<void*> pads_;
  bool putAway_ = false;  // minimised or hidden, told to the game once
};

}  // namespace ff
