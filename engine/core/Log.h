#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

enum class LogLevel { Info, Warning, Error };

// The one diagnostic log. Lines go to stderr (unless muted), to the log file when one is set, to every sink,
// and to the history that the automation interface reads.
class Log {
 public:
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, std::string_view line);

  // Opens (appends to) a log file; returns false with a line on stderr when it cannot be opened.
  static bool SetFile(const std::string& path);
  static void CloseFile();
  static void SetStderr(bool on);

  using Sink = std::function<void(LogLevel, const std::string&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Lines written since the previous call (bounded history).
  static std::vector<std::string> TakeRecent();
};

// Records every log line while it lives; tests read what the code under test logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view exactLine) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int id_;
};

}  // namespace ff
