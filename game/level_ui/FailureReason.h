#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;

// On the failure fade, which opens in the frame the run fails: names why the run failed in a line of the
// failure screen. The third police hit wrecks the taxi; every other failure is a timer that ran out (a ride
// timer or the trophy timer). The cause is taken when the fade opens, so a hit that comes later does not
// change it.
class FailureReason : public Component {
  FF_COMPONENT(FailureReason)
 public:
  enum class Cause { None, TimeUp, Wrecked };

  Ref<Label> reasonTxt;
  std::string timeUpText = "Time's up!";
  std::string wreckedText = "Wrecked by the police!";

  Cause Reason() const { return cause_; }
  // The cause the run's state shows now.
  static Cause CurrentCause();

 protected:
  void OnEnabled() override;

 private:
  Cause cause_ = Cause::None;
};

}  // namespace ff
