#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class CarMover;

// Drives a traffic car from the virtual input axes: "Vertical" is both the acceleration and the foot brake,
// "Horizontal" the steering.
class CarControl : public Component {
  FF_COMPONENT(CarControl)
 public:
  CarMover* Mover() const { return m_Car.get(); }

 protected:
  void OnCreated() override;
  void OnPhysicsStep() override;

 private:
  Ref<CarMover> m_Car;
};

}  // namespace ff
