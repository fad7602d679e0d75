#pragma once
#include <string>
#include <string_view>

#include "app/AutomationCommand.h"

namespace ff {

class Engine;
class AutomationHost;

// Runs automation commands against a running engine: one line in, one JSON reply line out,
// {"ok":true,"value":...} or {"ok":false,"error":"..."}. Nothing a caller sends can crash the game.
class AutomationSession {
 public:
  AutomationSession(Engine& engine, AutomationHost& host);

  // Parses and runs one line; returns the reply without a line break.
  std::string Execute(std::string_view line);
  // True once a `quit` has been run.
  bool Finished() const { return finished_; }

  static std::string OkReply(std::string_view jsonValue);
  static std::string ErrorReply(std::string_view message);

 private:
  std::string Run(const AutomationCommand& c);

  Engine& engine_;
  AutomationHost& host_;
  bool finished_ = false;
};

}  // namespace ff
