#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/analytics/DependencyCheck.h"
#include "platform/analytics/DependencyStatus.h"

namespace ff {

class EventFile;

// The analytics service of this build: events go to a local file, one JSON object per line
// ({"time", "session", "event", "properties"}) in analytics.jsonl of the folder given to UseFolder.
//
// Collection is off until SetCollectionEnabled(true): events handed in before that are accepted and dropped.
// Event names follow the usual rule (1 to 40 letters, digits or underscores, starting with a letter); a name
// that breaks it is logged and not sent. A session ends after `timeout` without events; the next event opens
// a new one. Every operation may be called from any thread.
class AnalyticsService {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";
  static constexpr size_t kRotateBytes = 1024 * 1024;
  static constexpr int kKeptFiles = 2;
  static constexpr size_t kMaxEventNameLength = 40;
  static constexpr size_t kMaxPropertyNameLength = 24;
  // Predefined names: the user property of the sign-up method and the parameter of the campaign.
  static constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";
  static constexpr std::string_view kParameterCampaign = "campaign";
  static constexpr std::chrono::milliseconds kDefaultSessionTimeout = std::chrono::minutes(30);

  static AnalyticsService& Instance();
  ~AnalyticsService();

  // Starts the check on a worker thread; it completes after the configured delay with the configured status.
  DependencyCheck CheckDependencies();
  void SetCollectionEnabled(bool on);
  void SetUserProperty(std::string_view name, std::string_view value);
  void SetSessionTimeout(std::chrono::milliseconds timeout);
  void LogEvent(std::string_view name);

  // Where events are written; until a folder is given they are written nowhere.
  void UseFolder(const std::string& folder);
  std::string FilePath() const;
  // Outcome and duration of the checks started from now on (default: available after 20 ms).
  void SetCheckOutcome(DependencyStatus status, std::chrono::milliseconds delay);

  bool CollectionEnabled() const;
  std::chrono::milliseconds SessionTimeout() const;
  std::optional<std::string> UserProperty(std::string_view name) const;
  // The names handed to LogEvent lately, valid or not, sent or not (oldest first, at most 256).
  std::vector<std::string> ReceivedEvents() const;

  // Waits until every check started so far has completed and run its continuations.
  void WaitForChecks();
  // A fresh service: waits for the checks, then collection off, no properties, no folder, default timeout
  // and check outcome.
  void Reset();

  static bool IsValidName(std::string_view name, size_t maxLength);

 private:
  AnalyticsService();
  std::string SessionFor(std::chrono::system_clock::time_point now);

  mutable std::mutex mu_;
  bool collection_ = false;
  std::map<std::string, std::string> properties_;
  std::chrono::milliseconds timeout_ = kDefaultSessionTimeout;
  std::string session_;
  std::chrono::system_clock::time_point lastEvent_{};
  std::unique_ptr<EventFile> file_;
  std::deque<std::string> received_;
  DependencyStatus checkStatus_ = DependencyStatus::Available;
  std::chrono::milliseconds checkDelay_{20};

  std::mutex workersMu_;
  std::vector<std::thread> workers_;
};

}  // namespace ff
