#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimCondition.h"

namespace ff {

// A way out of a state. It is taken on an animator step when every condition holds and, with atEnd, once the
// state's normalised time has reached exitTime (1 = the end of its length). Transitions are tried in order.
struct AnimTransition {
  std::string to;
  std::vector<AnimCondition> conditions;
  bool atEnd = false;
  float exitTime = 1;
};

}  // namespace ff
