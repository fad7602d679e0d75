#pragma once
#include <functional>
#include <vector>

union SDL_Event;

namespace ff {

class Input;

// The input backend for an SDL window: translates SDL's keyboard, mouse, touch, text and game controller
// events into the Input system's own, raises window focus and minimise changes through WindowEvents, and asks
// the engine to quit on SDL's quit event. It owns the game controllers it opened.
class SdlInput {
 public:
  explicit SdlInput(Input& input) : input_(input) {}
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Translates and applies one SDL event; true when used.
  bool Handle(const SDL_Event& e);
  // Polls every pending SDL event; `also` sees every event first.
  void Pump(const std::function<void(const SDL_Event&)>& also = nullptr);
  // Starts SDL's game controller support if needed and opens attached controllers; later ones open when they
  // are plugged in (through Pump). Safe to call when there are none.
  void OpenGamepads();

 private:
  Input& input_;
  std::vector<void*> pads_;
  bool putAway_ = false;  // minimised or hidden, told to the game once
};

}  // namespace ff
