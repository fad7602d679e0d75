#pragma once
#include <functional>

namespace ff {

// Who calls the frames. On the desktop the program's own loop calls them one after another; in a browser the
// page may not block, so the browser calls each frame when it is about to paint, and Run hands control back
// to it by abandoning the callers' stack frames: no destructor runs, but their memory is reused, so what the
// frames use must live on the heap (the frame function owns its captures).
class FrameDriver {
 public:
  // Calls frame until it returns false. In a browser Run does not return to its caller, and the caller's
  // locals must not be used by frame.
  static void Run(std::function<bool()> frame);
  // Whether Run hands frames to the browser (and so never returns).
  static bool BrowserDriven();
};

}  // namespace ff
