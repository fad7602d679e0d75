/*
 * Sends each line to stderr, the log file, a bounded history and the registered sinks. One
 * LogState holds all of these, and its mutex guards every change to them. LogCapture is itself a
 * sink: it registers on construction, collects lines, and unregisters by id on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <map>

namespace ff {
namespace {

struct LogState {
  std::mutex mu;
  FILE* file = nullptr;
  bool toStderr = true;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  std::deque<std::string> recent;
};

LogState& State() {
  // Built on first use, so code that logs during static initialisation finds it ready.
  static LogState s;
  return s;
}

constexpr size_t kRecentMax = 4096;

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::string text(line);
  // Sinks are copied under the lock and called after it is released: the mutex is not recursive,
  // so a sink that logs or adds a sink would otherwise deadlock.
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mu);
    const char* prefix =
        level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
    if (s.toStderr) std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    if (s.file) {
      std::fprintf(s.file, "%s%s\n", prefix, text.c_str());
      // Flushed per line, so the file is current even if the program then crashes.
      std::fflush(s.file);
    }
    // History and sinks get the text without the level prefix.
    s.recent.push_back(text);
    if (s.recent.size() > kRecentMax) s.recent.pop_front();
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  for (auto& sink : sinks) sink(level, text);
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  FILE* f = std::fopen(path.c_str(), "a");
  std::lock_guard lock(s.mu);
  // A failed open leaves the previous file in use.
  if (!f) {
    std::fprintf(stderr, "warning: cannot open log file %s; logging to stderr only\n", path.c_str());
    return false;
  }
  if (s.file) std::fclose(s.file);
  s.file = f;
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.toStderr = on;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.sinks.erase(id);
}

std::vector<std::string> Log::TakeRecent() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  std::vector<std::string> out(s.recent.begin(), s.recent.end());
  s.recent.clear();
  return out;
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// Counts whole-line matches, where Contains accepts a substring.
int LogCapture::Count(std::string_view exactLine) const {
  int n = 0;
  for (auto& l : lines_)
    if (l == exactLine) ++n;
  return n;
}

}  // namespace ff
