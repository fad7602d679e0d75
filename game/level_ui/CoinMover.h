#pragma once
#include "engine/scene/Component.h"

namespace ff {

// A collected coin: flies to the coin counter and, when destroyTime has run out, pays 20 coins once,
// refreshes the counter and, in a bonus level, advances the bonus count.
class CoinMover : public Component {
  FF_COMPONENT(CoinMover)
 public:
  static constexpr int kCoinValue = 20;
  float speed = 4.0f;
  float destroyTime = 1.0f;

  bool Paid() const { return paid_; }
  // Pays the coin now if it has not paid yet and removes it; used when the run ends while the coin flies
  // (the controls it flies under are hidden then, which would freeze it). countBonus false leaves the bonus
  // count alone, for a run that is being left rather than finished.
  void Land(bool countBonus = true);

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  bool paid_ = false;
};

}  // namespace ff
