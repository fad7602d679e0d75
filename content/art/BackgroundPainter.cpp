/*
 * Paints pictures on worker threads and moves the results into sprites on the caller's thread.
 * Later and Add queue jobs, Start launches workers that claim them by index, and Apply hands over
 * whatever is ready, while Finish blocks until the rest is in. The workers read the job list
 * without a lock, so it must not grow once they run.
 */
#include "content/art/BackgroundPainter.h"

#include <algorithm>
#include <utility>

#include "engine/os/CpuCount.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Sprite.h"

namespace ff {

BackgroundPainter::~BackgroundPainter() {
  for (std::future<void>& w : workers_)
    if (w.valid()) w.wait();
}

void BackgroundPainter::Add(std::shared_ptr<Sprite> sprite, Paint paint) {
  auto job = std::make_unique<Job>();
  job->sprite = std::move(sprite);
  job->paint = std::move(paint);
  jobs_.push_back(std::move(job));
}

void BackgroundPainter::Work() {
  // The atomic increment gives each index to one worker, so no job is painted twice.
  for (size_t i = next_++; i < jobs_.size(); i = next_++) {
    Job& job = *jobs_[i];
    job.pixels = job.paint();
    // The release store pairs with the acquire load in Apply: whoever sees ready also sees the
    // complete pixels.
    job.ready.store(true, std::memory_order_release);
  }
}

void BackgroundPainter::Start(int threads) {
  if (Started() || jobs_.empty()) return;
  // The empty check above keeps the upper bound at 1 or more, as clamp requires; 3 threads for 2
  // jobs gives 2.
  const int n = std::clamp(threads, 1, int(jobs_.size()));
  for (int i = 0; i < n; ++i) workers_.push_back(std::async(std::launch::async, [this] { Work(); }));
}

std::shared_ptr<Sprite> BackgroundPainter::Later(std::string name, int width, int height, Paint paint) {
  width = std::max(width, 0), height = std::max(height, 0);
  auto sprite = Sprite::Make(std::move(name), width, height);
  sprite->awaitingPixels = true;
  Add(sprite, std::move(paint));
  return sprite;
}

bool BackgroundPainter::Apply() {
  for (std::unique_ptr<Job>& job : jobs_) {
    if (job->applied || !job->ready.load(std::memory_order_acquire)) continue;
    Sprite& s = *job->sprite;
    // A picture of another size is dropped, yet its job still counts as applied so that Done can
    // be reached.
    if (job->pixels.size() == static_cast<size_t>(s.width) * s.height * 4) {
      s.pixels = std::move(job->pixels);
      s.awaitingPixels = false;
      s.MarkChanged();
    }
    job->pixels = {};
    job->paint = nullptr;
    job->applied = true;
    ++applied_;
  }
  return Done();
}

void BackgroundPainter::Finish(int threads) {
  if (Done()) return;
  Start(threads);
  for (std::future<void>& w : workers_)
    if (w.valid()) w.wait();
  Apply();
}

int BackgroundPainter::ThreadsForMachine(int most) {
  const int cores = UsableCores();
  // 8 cores with a limit of 3 give 3; a single core still gives 1.
  return std::clamp(cores - 1, 1, std::max(1, most));
}

PaintedLater& PaintedLater::Create(std::string name, std::shared_ptr<BackgroundPainter> painter) {
  auto* later = GameObject::Create(std::move(name))->Add<PaintedLater>();
  later->painter = std::move(painter);
  return *later;
}

void PaintedLater::OnLateFrame() {
  if (!painter || painter->Done()) return;
  for (const Ref<GameObject>& screen : showing)
    if (screen && screen->IsActive()) {
      painter->Finish(BackgroundPainter::ThreadsForMachine());
      return;
    }
  if (!painter->Started() && ++frames_ >= 2) painter->Start(BackgroundPainter::ThreadsForMachine());
  painter->Apply();
}

void PaintedLater::OnDestroyed() {
  if (painter) painter->Finish(BackgroundPainter::ThreadsForMachine());
}

}  // namespace ff
