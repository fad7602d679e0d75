#pragma once
#include <functional>

namespace ff::testing {

// What a killed child process got done: the last step it acknowledged (-1: none) and its wait status.
struct KilledChild {
  int acked = -1;
  int status = 0;
  // True when the child ended by the SIGKILL sent to it, not by itself.
  bool Killed() const;
};

// Forks a child process that runs work(ack), where work calls ack(step) after each step that is done (its
// stream of steps never ends by itself); the child's log stays off standard error. The parent reads the
// acknowledgements and, after the killAfter-th, waits pauseMicros and kills the child with SIGKILL, then
// reads what was still acknowledged and reaps it.
KilledChild ForkAndKill(const std::function<void(const std::function<void(int step)>& ack)>& work,
                        int killAfter, int pauseMicros);

}  // namespace ff::testing
