/*
 * Builds event names and hands them to the analytics service through Send, with a level or wave
 * number made part of the name. Creation publishes the events without an argument as named
 * operations; start begins the dependency check, whose callback either configures the service or
 * logs the status. Send does not consult that check, so an event may reach the service before its
 * configuration does.
 */
#include "game/services/MetrionAnalyticsHandler.h"

#include <chrono>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "platform/analytics/AnalyticsService.h"

namespace ff {

void MetrionAnalyticsHandler::OnCreated() {
  using Self = MetrionAnalyticsHandler;
  // The std::pair on the first entry fixes the element type, and the bare braces after it convert
  // to that type. Each lambda copies op, because the loop variable is gone when the operation
  // runs, and holds a plain this, so it must not be run after the component is destroyed.
  for (auto [name, op] :
       {std::pair{"WatchVideo_FreeCoins_Clicked_Event", &Self::WatchVideo_FreeCoins_Clicked_Event},
        {"WatchVideo_FreeCoins_Rewarded_Event", &Self::WatchVideo_FreeCoins_Rewarded_Event},
        {"WatchVideo_2xCoins_Clicked_Event", &Self::WatchVideo_2xCoins_Clicked_Event},
        {"WatchVideo_2xCoins_Rewarded_Event", &Self::WatchVideo_2xCoins_Rewarded_Event},
        {"SpecialMode_Start_Event", &Self::SpecialMode_Start_Event},
        {"SpecialModeButtonClickEvent", &Self::SpecialModeButtonClickEvent}})
    RegisterOperation(name, [this, op = op] { (this->*op)(); });
}

void MetrionAnalyticsHandler::OnStarted() {
  if (!ins) ins = this;
  gameObject().KeepAcrossLoads();
  try {
    // The callback captures nothing and calls a static method, so it does not depend on this
    // handler still being alive when the check reports.
    AnalyticsService::Instance().CheckDependencies().ContinueWith([](DependencyStatus status) {
      if (status == DependencyStatus::Available)
        InitializeMetrion();
      else
        Log::Error("Could not resolve all analytics dependencies: " +
                   std::string(DependencyStatusName(status)));
    });
  } catch (...) {
    // Analytics is optional: a check that cannot start leaves the game as it is.
  }
}

void MetrionAnalyticsHandler::InitializeMetrion() {
  AnalyticsService& service = AnalyticsService::Instance();
  // One try covers all four settings, so a throw skips those after it: if the sign-up property
  // fails, neither the campaign nor the timeout is set, while collection has already been switched
  // on.
  try {
    service.SetCollectionEnabled(true);
    service.SetUserProperty(AnalyticsService::kUserPropertySignUpMethod, kProvider);
    service.SetUserProperty(AnalyticsService::kParameterCampaign, kProvider);
    service.SetSessionTimeout(std::chrono::minutes(30));
  } catch (const std::exception& e) {
    Log::Error(std::string("analytics: configuration failed: ") + e.what());
  } catch (...) {
    Log::Error("analytics: configuration failed");
  }
}

// Every event passes through here. One that throws is dropped without a log line or a second
// attempt.
void MetrionAnalyticsHandler::Send(const std::string& name) {
  try {
    AnalyticsService::Instance().LogEvent(name);
  } catch (...) {
    // An event that cannot be sent is not worth stopping the game for.
  }
}

void MetrionAnalyticsHandler::LevelStartEvent(int levelID) {
  Send("LevelStart_" + std::to_string(levelID));
}
// The event is named after completion, not after the method: level 4 is sent as "LevelComplete_4".
void MetrionAnalyticsHandler::LevelUpEvent(int levelID) {
  Send("LevelComplete_" + std::to_string(levelID));
}
void MetrionAnalyticsHandler::LevelFailEvent(int levelID) {
  Send("LevelFailed_" + std::to_string(levelID));
}
void MetrionAnalyticsHandler::VehicleResetEvent(int levelID) {
  Send("VehicleReset_Level_" + std::to_string(levelID));
}
void MetrionAnalyticsHandler::WaveCountEvent(int waveNo) {
  Send("WaveCount_" + std::to_string(waveNo));
}
void MetrionAnalyticsHandler::WatchVideo_FreeCoins_Clicked_Event() {
  Send("WatchVideo_FreeCoins_Clicked");
}
void MetrionAnalyticsHandler::WatchVideo_FreeCoins_Rewarded_Event() {
  Send("WatchVideo_FreeCoins_Rewarded");
}
void MetrionAnalyticsHandler::WatchVideo_2xCoins_Clicked_Event() {
  Send("WatchVideo_2xCoins_Clicked");
}
void MetrionAnalyticsHandler::WatchVideo_2xCoins_Rewarded_Event() {
  Send("WatchVideo_2xCoins_Rewarded");
}
void MetrionAnalyticsHandler::SpecialMode_Start_Event() {
  Send("SpecialModeClick");
}
void MetrionAnalyticsHandler::SpecialModeButtonClickEvent() {
  Send("SpecialModeClick");
}

}  // namespace ff
