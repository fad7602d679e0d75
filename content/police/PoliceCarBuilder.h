#pragma once
#include <string>
#include <string_view>

namespace ff {

class Engine;
class GameObject;
class Transform;
struct PoliceCarData;

// The police car template "Vehicles/Police": a low-poly patrol car on four wheel colliders with an AIDriving
// driver wired to its children: visible wheels, the targeter, three sensor origins at the front bumper and a
// light bar whose red lamp is lit and blue lamp dark at the start. Values come from police.json.
class PoliceCarBuilder {
 public:
  static constexpr std::string_view kTemplate = "Vehicles/Police";

  static GameObject* Build(const PoliceCarData& data, Transform* parent = nullptr);
  static void Register(Engine& engine, const std::string& dataFolder);
};

}  // namespace ff
