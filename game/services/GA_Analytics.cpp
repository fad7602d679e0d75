#include "game/services/GA_Analytics.h"

#include <cmath>

namespace ff {

void GA_Analytics::OnCreated() {
  if (!ins) ins = this;
}

void GA_Analytics::OnDestroyed() {
  if (ins.get() == this) ins.reset();
}

void GA_Analytics::LevelStart(int levelID) {
  calls.push_back("LevelStart " + std::to_string(levelID));
}
void GA_Analytics::LevelUp(int levelID) {
  calls.push_back("LevelUp " + std::to_string(levelID));
}
void GA_Analytics::LevelFailed(int levelID) {
  calls.push_back("LevelFailed " + std::to_string(levelID));
}

void GA_Analytics::SoftPurchase(const std::string& currency, float amount, const std::string& itemType,
                                const std::string& itemId) {
  calls.push_back("SoftPurchase " + currency + " " +
                  std::to_string(static_cast<long long>(std::lround(amount))) + " " + itemType + " " +
                  itemId);
}

}  // namespace ff
