/*
 * Takes event names and user properties from any thread and appends accepted events as JSON lines
 * to an EventFile. LogEvent is the main path: it checks the name, remembers it, settles the
 * session and writes a line with the properties set at that moment. mu_ guards that state and also
 * serialises the file, which has no lock of its own. Dependency checks run on worker threads kept
 * under workersMu_; WaitForChecks joins them, and both Reset and the destructor call it.
 */
#include "platform/analytics/AnalyticsService.h"

#include <cctype>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/os/Clock.h"
#include "platform/analytics/EventFile.h"

namespace ff {
namespace {

constexpr size_t kReceivedMax = 256;

std::string FormatWithMilliseconds(Clock::TimePoint now) {
  using namespace std::chrono;
  std::time_t secs = system_clock::to_time_t(now);
  // time_t carries no fraction, so the milliseconds come from the same instant separately: 1500 ms
  // after the epoch gives 1970-01-01T00:00:01.500Z.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

// Gives 16 hex digits, zero-padded. The shared generator has no lock of its own; it is reached
// only through SessionFor, which LogEvent calls with mu_ held.
std::string NewSessionId() {
  static std::mt19937_64 gen{std::random_device{}()};
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
  return buf;
}

}  // namespace

AnalyticsService& AnalyticsService::Instance() {
  static AnalyticsService service;
  return service;
}

AnalyticsService::AnalyticsService() = default;

AnalyticsService::~AnalyticsService() {
  WaitForChecks();
}

bool AnalyticsService::IsValidName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

DependencyCheck AnalyticsService::CheckDependencies() {
  DependencyStatus status;
  std::chrono::milliseconds delay;
  {
    // Copied under the lock so that the worker never reads the members and a later SetCheckOutcome
    // cannot alter a check already started.
    std::lock_guard lock(mu_);
    status = checkStatus_;
    delay = checkDelay_;
  }
  DependencyCheck check;
  std::lock_guard lock(workersMu_);
  workers_.emplace_back([check, status, delay]() mutable {
    std::this_thread::sleep_for(delay);
    check.Complete(status);
  });
  return check;
}

void AnalyticsService::SetCollectionEnabled(bool on) {
  std::lock_guard lock(mu_);
  collection_ = on;
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  if (!IsValidName(name, kMaxPropertyNameLength)) {
    Log::Warning("analytics: user property name \"" + std::string(name) + "\" rejected (1 to " +
                 std::to_string(kMaxPropertyNameLength) +
                 " letters, digits or underscores, starting with a letter)");
    return;
  }
  std::lock_guard lock(mu_);
  properties_[std::string(name)] = std::string(value);
}

void AnalyticsService::SetSessionTimeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(mu_);
  timeout_ = timeout;
}

// The caller must hold mu_. A gap of exactly the timeout keeps the session: with 30 minutes, an
// event 30 minutes after the last one stays in it, and one a millisecond later opens a new one.
std::string AnalyticsService::SessionFor(Clock::TimePoint now) {
  if (session_.empty() || now - lastEvent_ > timeout_) session_ = NewSessionId();
  lastEvent_ = now;
  return session_;
}

void AnalyticsService::LogEvent(std::string_view name) {
  const bool valid = IsValidName(name, kMaxEventNameLength);
  if (!valid)
    Log::Warning("analytics: event name \"" + std::string(name) + "\" rejected (1 to " +
                 std::to_string(kMaxEventNameLength) +
                 " letters, digits or underscores, starting with a letter); not sent");
  std::lock_guard lock(mu_);
  received_.emplace_back(name);
  if (received_.size() > kReceivedMax) received_.pop_front();
  if (!valid || !collection_) return;
  const Clock::TimePoint now = Clock::UtcNow();
  // Settled even when no folder is set, so such events still keep the session alive; invalid names
  // and events dropped with collection off do not.
  std::string session = SessionFor(now);
  if (!file_) return;
  nlohmann::ordered_json line = {{"time", FormatWithMilliseconds(now)},
                                 {"session", session},
                                 {"event", std::string(name)},
                                 {"properties", nlohmann::ordered_json::object()}};
  for (const auto& [key, value] : properties_) line["properties"][key] = value;
  // Without the replace handler, dump would throw on a property value that is not valid UTF-8. The
  // indent of -1 keeps the object on one line.
  file_->Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsService::UseFolder(const std::string& folder) {
  std::lock_guard lock(mu_);
  if (folder.empty())
    file_.reset();
  else
    file_ = std::make_unique<EventFile>(folder + "/" + std::string(kFileName), kRotateBytes, kKeptFiles);
}

std::string AnalyticsService::FilePath() const {
  std::lock_guard lock(mu_);
  return file_ ? file_->Path() : std::string();
}

void AnalyticsService::SetCheckOutcome(DependencyStatus status, std::chrono::milliseconds delay) {
  std::lock_guard lock(mu_);
  checkStatus_ = status;
  checkDelay_ = delay;
}

bool AnalyticsService::CollectionEnabled() const {
  std::lock_guard lock(mu_);
  return collection_;
}

std::chrono::milliseconds AnalyticsService::SessionTimeout() const {
  std::lock_guard lock(mu_);
  return timeout_;
}

std::optional<std::string> AnalyticsService::UserProperty(std::string_view name) const {
  std::lock_guard lock(mu_);
  auto it = properties_.find(std::string(name));
  if (it == properties_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> AnalyticsService::ReceivedEvents() const {
  std::lock_guard lock(mu_);
  return {received_.begin(), received_.end()};
}

void AnalyticsService::WaitForChecks() {
  // Taken out under the lock but joined without it, since a continuation on a worker may call
  // CheckDependencies, which needs workersMu_.
  std::vector<std::thread> done;
  {
    std::lock_guard lock(workersMu_);
    done.swap(workers_);
  }
  for (std::thread& t : done)
    if (t.joinable()) t.join();
}

void AnalyticsService::Reset() {
  // Must come before mu_ is taken: a continuation may call LogEvent or a setter, and joining its
  // thread with mu_ held would deadlock.
  WaitForChecks();
  std::lock_guard lock(mu_);
  collection_ = false;
  properties_.clear();
  timeout_ = kDefaultSessionTimeout;
  session_.clear();
  file_.reset();
  received_.clear();
  checkStatus_ = DependencyStatus::Available;
  checkDelay_ = std::chrono::milliseconds(20);
}

}  // namespace ff
