#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/common/ContentData.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"

using namespace ff;

namespace {

// Stand-ins with the type names and operations the level screens bind to, so binding is measured too.
#define FF_BENCH_TARGET(Name, ...)                                       \
  class Name : public Component {                                        \
    FF_COMPONENT(Name)                                                   \
   public:                                                               \
    Name() {                                                             \
      for (const char* op : {__VA_ARGS__}) RegisterOperation(op, [] {}); \
    }                                                                    \
  };
FF_BENCH_TARGET(SoundManager, "PlayClick")
FF_BENCH_TARGET(GameManager, "QuestPause", "QuestResume", "Home", "Next", "EnableEnemies")
FF_BENCH_TARGET(UIManager, "UpgradePlayer", "RateUs")
FF_BENCH_TARGET(Settings, "SetMusic", "SetSFX", "SetSensitivity")
#undef FF_BENCH_TARGET

// Every level screen from its files, as the level scene loads them: the theme parsed afresh (a designer may
// have changed it), the HUD, instruction, pause and result screens, the settings panel, the overlay and the
// fade, then every action bound. The objects are destroyed outside the timing.
void BM_LoadLevelScreens(benchmark::State& state) {
  Log::SetStderr(false);
  const std::string ui = ContentData::Folder() + "/ui/";
  Engine engine;
  GameObject* targets = GameObject::Create("Targets");
  targets->Add<SoundManager>();
  targets->Add<GameManager>();
  targets->Add<UIManager>();
  targets->Add<Settings>();
  size_t widgets = 0;
  for (auto _ : state) {
    std::vector<GameObject*> canvases;
    try {
      Layout layout(std::make_shared<const Theme>(Theme::Load(ui + "theme.json")));
      GameObject* level = layout.LoadCanvas(ui + "level_hud.json");
      canvases.push_back(level);
      for (const char* file : {"level_instructions.json", "level_pause.json", "level_results.json"})
        layout.Load(ui + file, level->transform());
      for (const char* file : {"settings.json", "level_overlay.json", "level_fade.json"})
        canvases.push_back(layout.LoadCanvas(ui + file));
      layout.BindActions();
    } catch (const LayoutError& e) {
      state.SkipWithError(e.what());
      break;
    }
    state.PauseTiming();
    if (widgets == 0)
      for (GameObject* c : canvases) {
        std::vector<Transform*> stack{&c->transform()};
        while (!stack.empty()) {
          Transform* t = stack.back();
          stack.pop_back();
          ++widgets;
          for (Transform* child : t->Children()) stack.push_back(child);
        }
      }
    for (GameObject* c : canvases) engine.Destroy(c);
    engine.Frame(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(widgets);
}
BENCHMARK(BM_LoadLevelScreens)->Unit(benchmark::kMillisecond);

// The theme alone, parsed afresh: part of the figure above.
void BM_LoadTheme(benchmark::State& state) {
  Log::SetStderr(false);
  const std::string path = ContentData::Folder() + "/ui/theme.json";
  for (auto _ : state) {
    Theme t = Theme::Load(path);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_LoadTheme)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
