#pragma once
#include <string>

namespace ff {

// One condition of a transition on an animator parameter. A trigger condition consumes the trigger when its
// transition is taken.
struct AnimCondition {
  enum class Kind { IfTrue, IfFalse, Trigger };
  std::string parameter;
  Kind kind = Kind::IfTrue;
};

}  // namespace ff
