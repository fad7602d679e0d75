#include "engine/core/FrameDriver.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ff {

#ifdef __EMSCRIPTEN__

namespace {

std::function<bool()>& Current() {
  static std::function<bool()> frame;
  return frame;
}

void CallFrame() {
  if (!Current()()) {
    emscripten_cancel_main_loop();
    Current() = nullptr;
  }
}

}  // namespace

void FrameDriver::Run(std::function<bool()> frame) {
  Current() = std::move(frame);
  // 0 frames a second: the browser's paint rhythm. The last argument leaves the callers' frames for the
  // browser's event loop at once.
  emscripten_set_main_loop(CallFrame, 0, 1);
}

bool FrameDriver::BrowserDriven() {
  return true;
}

#else

void FrameDriver::Run(std::function<bool()> frame) {
  while (frame()) {
  }
}

bool FrameDriver::BrowserDriven() {
  return false;
}

#endif

}  // namespace ff
