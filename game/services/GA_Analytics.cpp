/*
 * Turns every reporting hook into one log line through Mark, which puts the sink's name in front
 * of the hook's name and arguments. Hooks that take an EventClick print it as text through Name,
 * and numbers are formatted here, so callers pass plain values. Of the hooks, only MenuProgress
 * changes state, by clearing canCall.
 */
#include "game/services/GA_Analytics.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace ff {
namespace {

void Mark(const std::string& what) {
  Log::Info("GA_Analytics " + what);
}

}  // namespace

std::string_view GA_Analytics::Name(EventClick e) {
  switch (e) {
    case EventClick::winStreak:
      return "winStreak";
    case EventClick::avatartChange:
      return "avatartChange";
    case EventClick::nameChange:
      return "nameChange";
    case EventClick::taskClaim:
      return "taskClaim";
    case EventClick::menuEnter:
      return "menuEnter";
    case EventClick::menuExit:
      return "menuExit";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer, so the line
  // still gets a word.
  return "unknown";
}

void GA_Analytics::OnCreated() {
  // A sink created while another holds the place leaves ins as it is.
  if (!ins) ins = this;
}

void GA_Analytics::OnDestroyed() {
  canCall = true;
}

void GA_Analytics::LevelStart(int levelID) {
  Mark("LevelStart " + std::to_string(levelID));
}
void GA_Analytics::LevelUp(int levelID) {
  Mark("LevelUp " + std::to_string(levelID));
}
void GA_Analytics::LevelFailed(int levelID) {
  Mark("LevelFailed " + std::to_string(levelID));
}
void GA_Analytics::GameRestart(int levelID) {
  Mark("GameRestart " + std::to_string(levelID));
}

void GA_Analytics::MenuProgress(EventClick eventClick) {
  Mark("MenuProgress " + std::string(Name(eventClick)));
  if (eventClick == EventClick::menuExit && canCall) canCall = false;
}

void GA_Analytics::ButtonClick(EventClick eventClick) {
  Mark("ButtonClick " + std::string(Name(eventClick)));
}

void GA_Analytics::SoftPurchase(const std::string& currency, float amount, const std::string& itemType,
                                const std::string& itemId) {
  char number[32];
  // %g drops trailing zeros, so 200 prints as "200" where std::to_string would give "200.000000".
  // It keeps six significant digits: 1234567 prints as "1.23457e+06".
  std::snprintf(number, sizeof number, "%g", static_cast<double>(amount));
  Mark("SoftPurchase " + currency + " " + number + " " + itemType + " " + itemId);
}

void GA_Analytics::DailyReward(int DayNumber) {
  Mark("DailyReward " + std::to_string(DayNumber));
}

}  // namespace ff
