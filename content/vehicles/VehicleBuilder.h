#pragma once
#include <string_view>

#include "content/vehicles/VehicleData.h"

namespace ff {

class Engine;
class GameObject;

// The player's vehicles, one template per garage entry: "Vehicles/0", "Vehicles/1", ... in garage order. Each
// root carries the tag "Player", a Rigidbody with the chassis collider, the CarController with the entry's
// tuning, DrivingStats with the stats' effects, and the PlayerController wired to its children: two door
// points, three seats, three camera points, the trophy props with the briefcase animator, and the money,
// smoke and spark effects. Every vehicle wears a livery of its own.
class VehicleBuilder {
 public:
  static constexpr std::string_view kPrefix = "Vehicles/";

  static GameObject* Build(const VehicleData& data,
                           const StatEffects& effects = VehicleData::DefaultEffects());
  // The same vehicle to look at: its body and wheels standing on the ground, with no physics, controls,
  // seats or effects (the garage's stand, pictures).
  static GameObject* BuildShowpiece(const VehicleData& data);
  // Registers one template per entry of vehicles.json.
  static void Register(Engine& engine);
};

}  // namespace ff
