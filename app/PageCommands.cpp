/*
 * Passes command lines from the page to the session set by Serve, answering with an error itself
 * when none can run.
 */
#include "app/PageCommands.h"

#include <string>

#include "app/AutomationSession.h"

namespace ff {
namespace {

AutomationSession* g_session = nullptr;
// Outlives the call, because the page reads the reply through a pointer into it.
std::string g_reply;

}  // namespace

void PageCommands::Serve(AutomationSession* session) {
  g_session = session;
}

}  // namespace ff

extern "C" const char* ff_page_command(const char* line) {
  using namespace ff;
  if (!g_session)
    g_reply = R"({"ok":false,"error":"the game is not running"})";
  else if (!line)
    g_reply = R"({"ok":false,"error":"no command"})";
  else if (g_session->Finished())
    g_reply = R"({"ok":false,"error":"the session has ended"})";
  else
    g_reply = g_session->Execute(line);
  return g_reply.c_str();
}
