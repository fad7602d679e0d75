/*
 * Forks a worker that reports finished steps through a pipe, and kills it from the parent at a
 * chosen step. The pipe carries whole ints, and its closing tells the parent that the child is
 * gone.
 */
#include "tests/support/KilledChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"

namespace ff::testing {

bool KilledChild::Killed() const {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

KilledChild ForkAndKill(const std::function<void(const std::function<void(int step)>& ack)>& work,
                        int killAfter, int pauseMicros) {
  KilledChild result;
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe to the child";
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork";
    ::close(fds[0]);
    ::close(fds[1]);
    return result;
  }
  if (pid == 0) {
    ::close(fds[0]);
    Log::SetStderr(false);
    work([&](int step) {
      if (::write(fds[1], &step, sizeof step) != sizeof step) ::_exit(4);
    });
    ::_exit(0);
  }
  ::close(fds[1]);
  int got = 0, value;
  bool killed = false;
  // Runs until end of file, which comes only once every write end is closed, so the parent closes
  // its own copy first. Steps still in the pipe after the kill are counted too.
  while (::read(fds[0], &value, sizeof value) == sizeof value) {
    result.acked = value;
    if (!killed && ++got >= killAfter) {
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
      ::kill(pid, SIGKILL);
      killed = true;
    }
  }
  ::close(fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

}  // namespace ff::testing
