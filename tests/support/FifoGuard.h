#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace ff::testing {

// Runs call(), which must not block on the FIFO at fifoPath. If it is still running after a few seconds, the
// test fails and the FIFO's other end is opened and closed, so the call ends instead of hanging the tests.
template <class Call>
auto WithoutBlockingOn(const std::string& fifoPath, Call call) {
  ::signal(SIGPIPE, SIG_IGN);  // a writer freed below must not end the tests
  auto result = std::async(std::launch::async, call);
  if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on the FIFO " << fifoPath;
    const int other = ::open(fifoPath.c_str(), O_RDWR | O_NONBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (other >= 0) ::close(other);
  }
  return result.get();
}

}  // namespace ff::testing
