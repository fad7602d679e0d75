/*
 * Starts a program with three pipes and talks to it line by line under time limits. Output is
 * collected in buffers, from which ReadLine cuts whole lines. Both ReadLine and Wait also empty
 * standard error, so a full pipe there cannot stall the child. Wait stores the status once the
 * child is reaped, and later calls return the stored value.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {
// A steady clock, so that changes to the system time cannot stretch or cut a timeout.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::optional<std::string>>& env) {
  int inPipe[2], outPipe[2], errPipe[2];
  // On failure pid_ stays -1 and Started() returns false.
  if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The child must drop its copy of the input's write end, or it would never see end of file on
    // its own standard input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    for (auto& [k, v] : env) {
      if (v)
        setenv(k.c_str(), v->c_str(), 1);
      else
        unsetenv(k.c_str());
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
    // from the parent, and Wait then reports 127.
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  in_ = inPipe[1];
  out_ = outPipe[0];
  err_ = errPipe[0];
  // Applies to the whole process: writing to a child that has ended now fails with an error, and
  // WriteLine returns false, instead of the signal ending the tests.
  signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    Wait(5);
  }
  for (int fd : {in_, out_, err_})
    if (fd >= 0) close(fd);
}

bool ChildProcess::WriteLine(const std::string& line) {
  if (in_ < 0) return false;
  std::string s = line + "\n";
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(in_, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void ChildProcess::CloseInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void ChildProcess::DrainStderr(int timeoutMs) {
  if (err_ < 0) return;
  pollfd p{err_, POLLIN, 0};
  while (poll(&p, 1, timeoutMs) > 0) {
    char buf[4096];
    ssize_t n = read(err_, buf, sizeof buf);
    if (n <= 0) {
      close(err_);
      err_ = -1;
      return;
    }
    errBuf_.append(buf, static_cast<size_t>(n));
    // Only the first poll may wait; later rounds just take what is already there.
    timeoutMs = 0;
  }
}

std::optional<std::string> ChildProcess::ReadLine(double timeoutSeconds) {
  double end = Now() + timeoutSeconds;
  for (;;) {
    // Looked at before the end flag, so lines buffered before the output ended are still handed
    // out.
    size_t nl = outBuf_.find('\n');
    if (nl != std::string::npos) {
      std::string line = outBuf_.substr(0, nl);
      outBuf_.erase(0, nl + 1);
      return line;
    }
    if (outEnded_ || out_ < 0) return std::nullopt;
    double left = end - Now();
    if (left <= 0) return std::nullopt;
    // Keep standard error flowing too, so a chatty child never blocks on a full pipe.
    pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // The added 1 rounds up: with 0.4 ms left the cast gives 0, and poll would return at once and
    // spin.
    int r = poll(p, err_ >= 0 ? 2 : 1, static_cast<int>(left * 1000) + 1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    if (err_ >= 0 && (p[1].revents & (POLLIN | POLLHUP))) DrainStderr(0);
    if (p[0].revents & (POLLIN | POLLHUP)) {
      char buf[4096];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0)
        outEnded_ = true;
      else
        outBuf_.append(buf, static_cast<size_t>(n));
    }
  }
}

int ChildProcess::Wait(double timeoutSeconds) {
  if (status_) return *status_;
  if (pid_ <= 0) return -1;
  double end = Now() + timeoutSeconds;
  int st = 0;
  for (;;) {
    DrainStderr(10);
    // WNOHANG returns 0 while the child runs, which lets the loop check its deadline.
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) break;
    if (r < 0) return -1;
    if (Now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &st, 0);
      break;
    }
  }
  DrainStderr(50);
  // An exit code of 3 gives 3, and a child ended by SIGKILL gives -9.
  status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
  return *status_;
}

const std::string& ChildProcess::Stderr() {
  DrainStderr(0);
  return errBuf_;
}
