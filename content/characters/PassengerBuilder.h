#pragma once
#include <string_view>

namespace ff {

class Engine;
class GameObject;

// The passenger templates: a low-poly park visitor in one of several outfits, with its PassengerController,
// the pick-up area (a trigger around where the visitor stands) and its ground marker. The animated body has
// the parameters "TaxiNear" (bool) and "EndRide", "Idle", "Run", "Sit", "Go", "Panic" (triggers) with poses
// for idle, wave, run, sit, panic and walk; its last child is the point the camera looks at.
//
// "Characters/Passenger" gives the outfits in turn, one per spawn; "Characters/Passenger/N" gives outfit N.
class PassengerBuilder {
 public:
  static constexpr std::string_view kTemplate = "Characters/Passenger";
  static int OutfitCount();

  static GameObject* Build(int outfit);
  static void Register(Engine& engine);
};

}  // namespace ff
