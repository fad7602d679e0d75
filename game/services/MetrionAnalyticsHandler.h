#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// Connects the game to the analytics service. Before its first frame the first live handler registers itself
// in `ins`, keeps its object across scene loads and starts the service's dependency check; when the check
// reports the service available, InitializeMetrion configures collection (on the check's thread).
//
// One operation per event, each sending one event without parameters. The game's own code calls none of them:
// scene controls and scene moments are bound to them, through `ins` or by operation name for the ones
// without an argument.
class MetrionAnalyticsHandler : public Component {
  FF_COMPONENT(MetrionAnalyticsHandler)
 public:
  static inline Ref<MetrionAnalyticsHandler> ins;

  // The sign-up provider named in both user properties.
  static constexpr std::string_view kProvider = "Metrion";

  void LevelStartEvent(int levelID);
  void LevelUpEvent(int levelID);
  void LevelFailEvent(int levelID);
  void VehicleResetEvent(int levelID);
  void WaveCountEvent(int waveNo);
  void WatchVideo_FreeCoins_Clicked_Event();
  void WatchVideo_FreeCoins_Rewarded_Event();
  void WatchVideo_2xCoins_Clicked_Event();
  void WatchVideo_2xCoins_Rewarded_Event();
  void SpecialMode_Start_Event();
  void SpecialModeButtonClickEvent();

  // Collection on, both user properties, a 30-minute session timeout; the first step that fails is logged
  // and ends it. Touches only the analytics service and the log, so it may run on any thread.
  static void InitializeMetrion();

 protected:
  void OnCreated() override;
  void OnStarted() override;

 private:
  static void Send(const std::string& name);
};

}  // namespace ff
