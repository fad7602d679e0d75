#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchSamples.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/AxisNames.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "game/core/GameTags.h"
#include "platform/traffic/CarBody.h"
#include "platform/traffic/CarWheels.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

// A chaser with the work of a police car: three sensor rays and wheel inputs every frame, a downforce every
// physics step.
class Chaser : public Component {
  FF_COMPONENT(Chaser)
 public:
  Ref<Transform> target;
  CarWheels wheels;

 protected:
  void OnFrame() override {
    if (!wheels.Find(gameObject()) || !target) return;
    Vec3 to = transform().DirectionToLocal(target->Position() - transform().Position());
    float angle = Mathf::Clamp(std::atan2(to.x, to.z) * Mathf::Rad2Deg, -35.0f, 35.0f);
    float throttle = 1;
    RaycastHit hit;
    Vec3 p = transform().Position() + Vec3::Up() * 0.8f;
    if (Physics::Raycast(p + transform().Right() * 1.0f + transform().Forward() * 2.2f, transform().Forward(),
                         10, hit))
      angle = -35 / std::max(hit.distance * 0.5f, 0.1f);
    if (Physics::Raycast(p - transform().Right() * 1.0f + transform().Forward() * 2.2f, transform().Forward(),
                         10, hit))
      angle = 35 / std::max(hit.distance * 0.5f, 0.1f);
    if (Physics::Raycast(p + transform().Forward() * 2.2f, transform().Forward(), 5, hit)) {
      throttle = -5;
      angle = -angle;
    }
    wheels.rearLeft->motorTorque = wheels.rearRight->motorTorque = throttle * 900;
    wheels.frontLeft->steerAngle = wheels.frontRight->steerAngle = angle;
  }
  void OnPhysicsStep() override {
    Rigidbody* rb = gameObject().Get<Rigidbody>();
    rb->AddForce(transform().Up() * (-700 * rb->Speed()));
  }
};

// Steers the taxi around a circle of 30 m through the axes, as a player would.
class RingDriver : public Component {
  FF_COMPONENT(RingDriver)
 protected:
  void OnFrame() override {
    Vec3 p = transform().Position();
    float a = std::atan2(p.x, p.z) + 0.4f;
    Vec3 aim{30 * std::sin(a), 0, 30 * std::cos(a)};
    Vec3 to = transform().DirectionToLocal(aim - p);
    InputAxes::Set(AxisNames::kHorizontal,
                   Mathf::Clamp(std::atan2(to.x, to.z) * Mathf::Rad2Deg / 20, -1.0f, 1.0f));
    // About 40 km/h, a speed the ring can be driven at without sliding off into the boxes.
    Rigidbody* rb = gameObject().Get<Rigidbody>();
    InputAxes::Set(AxisNames::kVertical, rb && rb->Speed() > 11 ? 0.0f : 0.7f);
  }
};

struct Scene {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  PhysicsWorld* world = nullptr;
  std::vector<Rigidbody*> cars;

  // Shows that the scene is alive: cars moving, bodies touching.
  void Describe(benchmark::State& state) const {
    float sum = 0;
    for (Rigidbody* rb : cars) sum += rb->Speed() * 3.6f;
    state.counters["car_kmh"] = cars.empty() ? 0 : sum / cars.size();
    state.counters["touching_pairs"] = world->TouchCount();
  }

  Scene(int police, int obstacles) {
    InputAxes::Reset();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->Add<BoxCollider>(Vec3{1000, 1, 1000});
    GameObject* taxi = CarBody::Build("Taxi");
    taxi->SetTag(GameTags::kPlayer);
    taxi->transform().SetPosition({30, 0.2f, 0});
    taxi->transform().SetRotation(Quat::Euler(0, 180, 0));  // along the ring, the way the driver steers
    taxi->Add<CarController>();
    taxi->Add<RingDriver>();
    cars.push_back(taxi->Get<Rigidbody>());
    for (int i = 0; i < police; ++i) {
      GameObject* car = CarBody::Build("Police" + std::to_string(i));
      float a = i * 2 * Mathf::Pi / std::max(police, 1);
      car->transform().SetPosition({22 * std::sin(a), 0.2f, 22 * std::cos(a)});
      car->Add<Chaser>()->target = &taxi->transform();
      cars.push_back(car->Get<Rigidbody>());
    }
    // Obstacles on a grid, leaving the taxi's ring road clear; the chasers cut across the grid.
    for (int i = 0, cell = 0; i < obstacles; ++cell) {
      Vec3 at{(cell % 14 - 6.5f) * 7, 0.6f, (cell / 14 - 6.5f) * 7};
      float r = std::sqrt(at.x * at.x + at.z * at.z);
      if (r > 25 && r < 35) continue;
      GameObject* box = GameObject::Create("Obstacle" + std::to_string(i++));
      box->SetTag(GameTags::kObstacle);
      box->transform().SetPosition(at);
      box->Add<BoxCollider>(Vec3{1.2f, 1.2f, 1.2f});
      box->Add<Rigidbody>(40.0f)->SetKinematic(true);
    }
    world = PhysicsWorld::Find(*engine);
    engine->RunSeconds(2);
  }
  ~Scene() { InputAxes::Reset(); }
};

enum class Step { EngineFrame, WorldOnly };

// EngineFrame: one engine fixed step (the components' physics steps, the world step and its callbacks, and
// the frame around it: a frame of exactly one step). WorldOnly: the world's own step alone (sync, wheels,
// Bullet, contacts); no frame updates run, so the drivers stop steering and the cars coast.
void Measure(benchmark::State& state, int police, Step step) {
  Scene scene(police, 100);
  bench::BenchSamples samples;
  for (auto _ : state) {
    samples.Start();
    if (step == Step::EngineFrame)
      scene.engine->Frame(Time::FixedStep);
    else
      scene.world->PhysicsStep(Time::FixedStep);
    samples.Stop();
  }
  samples.Report(state);
  scene.Describe(state);
}

// The taxi, six chasers and 100 kinematic obstacles.
void BM_FixedStep_TaxiSixPolice100Obstacles(benchmark::State& state) {
  Measure(state, 6, Step::EngineFrame);
}
void BM_WorldStep_TaxiSixPolice100Obstacles(benchmark::State& state) {
  Measure(state, 6, Step::WorldOnly);
}
// The taxi alone among 100 kinematic boxes.
void BM_FixedStep_Taxi100Obstacles(benchmark::State& state) {
  Measure(state, 0, Step::EngineFrame);
}
void BM_WorldStep_Taxi100Obstacles(benchmark::State& state) {
  Measure(state, 0, Step::WorldOnly);
}

BENCHMARK(BM_FixedStep_TaxiSixPolice100Obstacles)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep_TaxiSixPolice100Obstacles)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep_Taxi100Obstacles)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep_Taxi100Obstacles)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ff

BENCHMARK_MAIN();
