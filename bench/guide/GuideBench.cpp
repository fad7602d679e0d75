#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "content/world/ParkData.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIShape.h"
#include "game/level/RoadNetwork.h"
#include "game/level_ui/Minimap.h"
#include "game/level_ui/RouteGuide.h"

using namespace ff;

namespace {

// A long way across the park: from its south-west corner road to its north-east one.
const Vec3 kFrom(-105, 0, -60), kTo(105, 0, 60);

void BM_PlanAcrossThePark(benchmark::State& state) {
  const RoadNetwork& roads = ParkData::DefaultNetwork();
  size_t points = 0;
  for (auto _ : state) {
    std::vector<Vec3> path = RouteGuide::Plan(roads, kFrom, kTo);
    points = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["points"] = double(points);
  state.counters["metres"] = RoadNetwork::PathLength(RouteGuide::Plan(roads, kFrom, kTo));
}
BENCHMARK(BM_PlanAcrossThePark)->Unit(benchmark::kMicrosecond);

// What the guide does on a frame that replans: the way, and the line's mesh for it.
void BM_ReplanAndBuildTheLine(benchmark::State& state) {
  Log::SetStderr(false);
  Engine engine;
  GameObject* o = GameObject::Create("Guide");
  auto* guide = o->Add<RouteGuide>();
  const RoadNetwork& roads = ParkData::DefaultNetwork();
  size_t triangles = 0;
  for (auto _ : state) {
    std::vector<Vec3> path = RouteGuide::Plan(roads, kFrom, kTo);
    std::shared_ptr<const Mesh> mesh = guide->LineMesh(path);
    triangles = mesh ? mesh->indices.size() / 3 : 0;
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_ReplanAndBuildTheLine)->Unit(benchmark::kMicrosecond);

// What the minimap does every frame: every road, the way and the taxi, turned and clipped to the rim.
void BM_MinimapFrame(benchmark::State& state) {
  Log::SetStderr(false);
  Engine engine;
  GameObject* o = GameObject::Create("Map");
  auto* map = o->Add<Minimap>();
  map->shape = o->Add<UIShape>();
  map->roads = &ParkData::DefaultNetwork();
  std::vector<Vec3> path = RouteGuide::Plan(*map->roads, kFrom, kTo);
  float heading = 0;
  for (auto _ : state) {
    heading += 0.01f;
    map->Draw(Vec3(-35, 0, -60), Vec3(std::sin(heading), 0, std::cos(heading)), &path);
    benchmark::DoNotOptimize(map->shape->Vertices().data());
  }
  state.counters["vertices"] = double(map->shape->Vertices().size());
}
BENCHMARK(BM_MinimapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
