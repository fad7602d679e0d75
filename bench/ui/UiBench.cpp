#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

using namespace ff;

namespace {

// A menu-sized screen: a grid of `cells` level buttons, each with an image, a label and a lock sign.
void BuildMenu(Engine& /*e*/, int cells) {
  auto* canvas = GameObject::Create("Canvas");
  canvas->Add<Canvas>();
  auto* grid = GameObject::Create("Grid", &canvas->transform());
  grid->Add<UIRect>()->Fill(100, 200, 100, 100);
  grid->Add<GridLayout>()->cellSize = {180, 120};
  for (int i = 0; i < cells; ++i) {
    auto* b = GameObject::Create("Level", &grid->transform());
    b->Add<UIRect>();
    b->Add<Image>();
    b->Add<Button>();
    auto* l = GameObject::Create("Label", &b->transform());
    l->Add<UIRect>()->Fill();
    l->Add<Label>()->SetText("Level <#FFA313>" + std::to_string(i + 1));
    auto* lock = GameObject::Create("Lock", &b->transform());
    lock->Add<UIRect>()->SetSize({40, 40});
    lock->Add<Image>();
  }
}

void BM_BuildDrawList(benchmark::State& state) {
  Engine e;
  UISystem& ui = UISystem::Of(e);
  ui.SetViewport(1920, 1080);
  BuildMenu(e, static_cast<int>(state.range(0)));
  std::vector<UIDrawItem> items;
  for (auto _ : state) {
    ui.BuildDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_BuildDrawList)->Arg(18)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_Tap(benchmark::State& state) {
  Engine e;
  UISystem& ui = UISystem::Of(e);
  BuildMenu(e, static_cast<int>(state.range(0)));
  for (auto _ : state) ui.Tap({1000, 600});
}
BENCHMARK(BM_Tap)->Arg(18)->Arg(100)->Unit(benchmark::kMicrosecond);

// The UI's share of a frame (layout, then the draw list) with the key focus ring hidden (range 1 = 0) or
// shown (1), where the focus is checked against what is shown every frame.
void BM_UiFrame(benchmark::State& state) {
  Engine e;
  UISystem& ui = UISystem::Of(e);
  ui.SetViewport(1920, 1080);
  BuildMenu(e, static_cast<int>(state.range(0)));
  if (state.range(1)) ui.MoveFocus(UISystem::FocusMove::Down);
  std::vector<UIDrawItem> items;
  for (auto _ : state) {
    ui.LateFrame();
    ui.BuildDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["ring"] = ui.FocusRingShown() ? 1 : 0;
}
BENCHMARK(BM_UiFrame)
    ->Args({18, 0})
    ->Args({18, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
