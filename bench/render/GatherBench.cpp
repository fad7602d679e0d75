// CPU cost of gathering a frame (transforms, culling, batching order) for a number of mesh renderers, half of
// them outside the view.
#include <benchmark/benchmark.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"

namespace ff {
namespace {

void BM_BuildFrame(benchmark::State& state) {
  Engine engine;
  Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>());
  GameObject* cam = GameObject::Create("Cam");
  cam->SetTag(Tags::kMainCamera);
  cam->transform().SetPosition({0, 5, -20});
  cam->transform().LookAt({0, 0, 0});
  cam->Add<Camera>();
  GameObject::Create("Sun")->Add<Light>();
  auto meshes = {Mesh::Box(), Mesh::Sphere(), Mesh::Cone()};
  auto mat = Material::Lit(Color(1, 0.5f, 0.3f));
  int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* g = GameObject::Create("Prop");
    // Every other prop sits behind the camera.
    float z = (i % 2 ? -1.0f : 1.0f) * float(10 + i % 50);
    g->transform().SetPosition({float(i % 40) - 20, 0.5f, z - 20});
    g->Add<MeshRenderer>(*(meshes.begin() + i % 3), mat);
  }
  RenderFrame f;
  for (auto _ : state) {
    renderer->BuildFrame(1280, 720, f);
    benchmark::DoNotOptimize(f.opaque.data());
  }
  state.counters["drawn"] = double(f.opaque.size());
  state.counters["culled"] = double(f.culled);
}
BENCHMARK(BM_BuildFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ff

BENCHMARK_MAIN();
