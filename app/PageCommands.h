#pragma once

namespace ff {

class AutomationSession;

// The browser page's way into automation: its script calls ff_page_command(line) (the page wraps it as
// fossilfares.command(line), a promise of the reply) and gets the same JSON reply a desktop automation run
// prints for that line. Between frames only, as the page's script runs between them.
class PageCommands {
 public:
  // The session commands go to; null while there is none (a command then gets an error reply).
  static void Serve(AutomationSession* session);
};

}  // namespace ff

// The exported entry point: one command line in, one JSON reply out. The reply stays valid until the next
// call.
extern "C" const char* ff_page_command(const char* line);
