#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "bench/BenchSamples.h"
#include "content/police/PoliceCarBuilder.h"
#include "content/police/PoliceCarData.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "game/core/GameTags.h"
#include "game/level/PlayerController.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/CarBody.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

// Brackets the physics world's step inside the engine's fixed step: the engine calls its systems' steps in
// the order they were added, so a mark added before the world and one added after it time the world alone.
class StepMark : public EngineSystem {
 public:
  explicit StepMark(bool start) : start_(start) {}
  bench::BenchSamples* samples = nullptr;
  void PhysicsStep(float) override {
    if (!samples) return;
    if (start_)
      samples->Start();
    else
      samples->Stop();
  }

 private:
  bool start_;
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
  static constexpr float kWarmupSeconds = 2;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  StepMark* before = nullptr;
  PhysicsWorld* world = nullptr;
  StepMark* after = nullptr;
  std::vector<Rigidbody*> cars;

  // Adds the cars' speeds of this step to the window's sums.
  void Sample() {
    taxiKmh += cars[0]->Speed() * 3.6;
    for (size_t i = 1; i < cars.size(); ++i) policeKmh += cars[i]->Speed() * 3.6 / double(cars.size() - 1);
    ++sampled;
  }
  // Shows that the scene is alive over the window: mean speeds of the taxi and the police, bodies touching.
  void Describe(benchmark::State& state) const {
    if (sampled == 0) return;
    state.counters["taxi_kmh"] = taxiKmh / sampled;
    if (cars.size() > 1) state.counters["police_kmh"] = policeKmh / sampled;
    state.counters["touching_pairs"] = world->TouchCount();
  }
  double taxiKmh = 0, policeKmh = 0;
  int sampled = 0;

  Scene(int police, int obstacles) {
    InputAxes::Reset();
    before = engine->AddSystem(std::make_unique<StepMark>(true));
    world = &PhysicsWorld::Of(*engine);
    after = engine->AddSystem(std::make_unique<StepMark>(false));
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->Add<BoxCollider>(Vec3{1000, 1, 1000});
    GameObject* taxi = CarBody::Build("Taxi");
    taxi->SetTag(GameTags::kPlayer);
    taxi->transform().SetPosition({30, 0.2f, 0});
    taxi->transform().SetRotation(Quat::Euler(0, 180, 0));  // along the ring, the way the driver steers
    taxi->Add<CarController>();
    // The police chase while the taxi's chase is on. The taxi takes no damage here, so no third hit wrecks it
    // and freezes the police: the chase goes on for the whole measurement.
    auto* pc = taxi->Add<PlayerController>();
    pc->policeChase = true;
    pc->hitCounter = std::numeric_limits<int>::min() / 2;
    taxi->Add<RingDriver>();
    cars.push_back(taxi->Get<Rigidbody>());
    for (int i = 0; i < police; ++i) {
      GameObject* car = PoliceCarBuilder::Build(PoliceCarData{});
      car->SetName("Police" + std::to_string(i));
      // On the ring road, spread out behind and ahead of the taxi, facing the way it drives.
      float a = Mathf::Pi / 2 + (i + 1) * 2 * Mathf::Pi / (police + 1);
      car->transform().SetPositionAndRotation({30 * std::sin(a), 0.2f, 30 * std::cos(a)},
                                              Quat::Euler(0, a * Mathf::Rad2Deg + 90, 0));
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
    engine->RunSeconds(kWarmupSeconds);
  }
  ~Scene() { InputAxes::Reset(); }
};

enum class Step { EngineFrame, WorldOnly };

// EngineFrame: one engine fixed step (the components' physics steps, the world step and its callbacks, and
// the frame around it: a frame of exactly one step). WorldOnly: the same frames run, so the drivers keep
// steering and the cars keep moving, but only the world's own step inside them is timed (sync, wheels,
// Bullet, contacts and their callbacks).
void Measure(benchmark::State& state, int police, Step step) {
  Scene scene(police, 100);
  bench::BenchSamples samples;
  if (step == Step::WorldOnly) scene.before->samples = scene.after->samples = &samples;
  for (auto _ : state) {
    if (step == Step::EngineFrame) samples.Start();
    scene.engine->Frame(Time::FixedStep);
    if (step == Step::EngineFrame) samples.Stop();
    state.SetIterationTime(samples.Last() * 1e-6);
    scene.Sample();
  }
  samples.Report(state);
  scene.Describe(state);
  state.counters["warmup_steps"] = std::lround(Scene::kWarmupSeconds / Time::FixedStep);
  state.counters["window_steps"] = static_cast<double>(state.iterations());
}

// The taxi, six police cars and 100 kinematic obstacles.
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

BENCHMARK(BM_FixedStep_TaxiSixPolice100Obstacles)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep_TaxiSixPolice100Obstacles)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep_Taxi100Obstacles)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep_Taxi100Obstacles)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ff

BENCHMARK_MAIN();
