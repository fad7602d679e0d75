#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A program started with pipes on its standard input, output and error, for tests that drive the executable.
class ChildProcess {
 public:
  // env: variables to set (a value of std::nullopt removes the variable).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::optional<std::string>>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool WriteLine(const std::string& line);
  void CloseInput();
  // The next line of standard output, or nothing after timeoutSeconds or at its end.
  std::optional<std::string> ReadLine(double timeoutSeconds = 30);
  // Waits for the program to end (killing it after timeoutSeconds); its exit code, or -signal when killed by
  // one.
  int Wait(double timeoutSeconds = 30);
  // Everything written to standard error so far (read after Wait for all of it).
  const std::string& Stderr();

 private:
  void DrainStderr(int timeoutMs);
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string outBuf_, errBuf_;
  bool outEnded_ = false;
  std::optional<int> status_;
};
