#pragma once
#include <string>

namespace ff {

class AdsManager_new;
class Engine;
struct LocalAdSettings;

// Puts the game's ad manager into the running scene with its settings from content/data/ads.json, and sets
// up the local ad service behind both networks. There is one manager for the whole run: a second call finds
// it and does nothing, and so does every call while ads are switched off (in the file or for this run).
class AdsSetup {
 public:
  static AdsManager_new* Spawn(Engine& engine, const std::string& path);
  // Reads the settings of the manager (the fields of `manager`) and of the service; false when the file
  // switches ads off.
  static bool Load(const std::string& path, AdsManager_new& manager, LocalAdSettings& service);
  // Switches every ad off for this run (--no-ads).
  static void SetDisabled(bool disabled) { disabled_ = disabled; }
  static bool Disabled() { return disabled_; }
  // Turns both test switches on for this run, whatever the file says (--test-ads, and tests that need every
  // request filled).
  static void SetTestUnits(bool on) { testUnits_ = on; }
  static bool TestUnits() { return testUnits_; }

 private:
  static inline bool disabled_ = false;
  static inline bool testUnits_ = false;
};

}  // namespace ff
