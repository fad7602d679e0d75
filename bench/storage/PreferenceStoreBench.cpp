/*
 * Measures reads and committed writes of the preference store on a real file, both directly and
 * through the GlobalData properties. Each benchmark fills its own temporary store; the GlobalData
 * ones hand it to Prefs, which those properties read from, and detach it at the end. Reads are
 * timed in batches and writes one at a time.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/BenchSamples.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"

using namespace ff;
using ff::bench::BenchSamples;

namespace {

// A store file in a fresh temporary folder, filled like a played game's store.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ff-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of a non-const
    // string.
    folder_ = ::mkdtemp(pattern.data());
    store_ = PreferenceStore::OpenInFolder(folder_);
    for (int i = 0; i < 40; ++i) store_->SetInt("Car" + std::to_string(i), i % 2);
    store_->SetInt("GameCoins", 1250);
    store_->SetInt("PlayerID", 3);
    // The digit matches the PlayerID stored above, so the per-vehicle health read finds a stored
    // value.
    store_->SetInt("Health3", 70);
    store_->SetString("ProfileName", "Rex");
  }
  ~BenchStore() {
    // The store is closed before its folder is deleted. After Release this does nothing, and the
    // folder is still removed. The error code overload keeps a failed removal from throwing out of
    // the destructor.
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  PreferenceStore& store() { return *store_; }
  // Passes on ownership of the store but not of the folder, so this object must outlive the
  // store's use. store() must not be called afterwards.
  std::unique_ptr<PreferenceStore> Release() { return std::move(store_); }

 private:
  std::string folder_;
  std::unique_ptr<PreferenceStore> store_;
};

// One read is too short to time by itself, so a sample covers this many. The item count is
// multiplied by it too, so the reported rate is in single reads.
constexpr int kReadBatch = 1000;

void BM_PreferenceRead(benchmark::State& state) {
  BenchStore b;
  PreferenceStore& s = b.store();
  BenchSamples samples(kReadBatch);
  for (auto _ : state) {
    samples.Start();
    for (int i = 0; i < kReadBatch; ++i) benchmark::DoNotOptimize(s.GetInt("GameCoins"));
    samples.Stop();
  }
  state.SetItemsProcessed(state.iterations() * kReadBatch);
  samples.Report(state);
}
BENCHMARK(BM_PreferenceRead);

// The game's usual read: a GlobalData property, and a per-vehicle one that forms its key from "PlayerID".
void BM_GlobalDataRead(benchmark::State& state) {
  BenchStore b;
  Prefs::Use(b.Release());
  BenchSamples samples(kReadBatch);
  for (auto _ : state) {
    samples.Start();
    // The cast to int makes the property yield its value, so the read really happens inside the
    // timed loop.
    for (int i = 0; i < kReadBatch; ++i) benchmark::DoNotOptimize(static_cast<int>(GlobalData::Coins));
    samples.Stop();
  }
  state.SetItemsProcessed(state.iterations() * kReadBatch);
  samples.Report(state);
  // Detaches the store while its folder still exists; the folder goes when b is destroyed at the
  // end of the function.
  Prefs::Use(nullptr);
}
BENCHMARK(BM_GlobalDataRead);

void BM_GlobalDataVehicleRead(benchmark::State& state) {
  BenchStore b;
  Prefs::Use(b.Release());
  BenchSamples samples(kReadBatch);
  for (auto _ : state) {
    samples.Start();
    for (int i = 0; i < kReadBatch; ++i) benchmark::DoNotOptimize(static_cast<int>(GlobalData::Health));
    samples.Stop();
  }
  state.SetItemsProcessed(state.iterations() * kReadBatch);
  samples.Report(state);
  Prefs::Use(nullptr);
}
BENCHMARK(BM_GlobalDataVehicleRead);

// A write that is committed to the file when it returns.
void BM_PreferenceCommittedWrite(benchmark::State& state) {
  BenchStore b;
  PreferenceStore& s = b.store();
  BenchSamples samples;
  int value = 0;
  for (auto _ : state) {
    samples.Start();
    // The value changes each time, so no write repeats what is already stored.
    bool ok = s.SetInt("GameCoins", ++value);
    samples.Stop();
    if (!ok) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations());
  samples.Report(state);
}
BENCHMARK(BM_PreferenceCommittedWrite)->MinTime(2.0);

void BM_PreferenceCommittedStringWrite(benchmark::State& state) {
  BenchStore b;
  PreferenceStore& s = b.store();
  BenchSamples samples;
  int value = 0;
  for (auto _ : state) {
    // Built before the timer starts, so only the store's work is measured.
    std::string name = "Player " + std::to_string(++value);
    samples.Start();
    bool ok = s.SetString("ProfileName", name);
    samples.Stop();
    if (!ok) state.SkipWithError("write failed");
  }
  samples.Report(state);
}
BENCHMARK(BM_PreferenceCommittedStringWrite)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  Log::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
