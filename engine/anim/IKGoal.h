#pragma once

namespace ff {

// The limbs that inverse kinematics places.
enum class IKGoal { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };

}  // namespace ff
