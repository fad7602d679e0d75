#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;
class Sprite;

// Paints pictures for sprites that already exist (their size known, awaiting their pixels) on a few threads
// of its own, so the frames that do not show them need not wait. Each job's pixels go into its sprite on the
// thread that calls Apply or Finish, so the renderer only ever sees whole pictures.
class BackgroundPainter {
 public:
  using Paint = std::function<std::vector<uint8_t>()>;

  BackgroundPainter() = default;
  ~BackgroundPainter();  // waits for the threads: a job may read what its owner holds
  BackgroundPainter(const BackgroundPainter&) = delete;
  BackgroundPainter& operator=(const BackgroundPainter&) = delete;

  // Jobs are taken in the order they were added; all are added before Start.
  void Add(std::shared_ptr<Sprite> sprite, Paint paint);
  // A sprite of that size awaiting its pixels (it draws nothing until then), its picture a job of this
  // painter.
  std::shared_ptr<Sprite> Later(std::string name, int width, int height, Paint paint);
  // Starts the threads (at most `threads`, at least one) if they have not started.
  void Start(int threads);
  bool Started() const { return !workers_.empty(); }
  // Puts every finished picture into its sprite; true when all are in.
  bool Apply();
  // Paints what is left (starting the threads if needed) and puts every picture in.
  void Finish(int threads);
  bool Done() const { return applied_ == jobs_.size(); }

  // Threads for background work on this machine: one core stays with the frames.
  static int ThreadsForMachine(int most = 3);

 private:
  struct Job {
    std::shared_ptr<Sprite> sprite;
    Paint paint;
    std::vector<uint8_t> pixels;
    std::atomic<bool> ready{false};
    bool applied = false;
  };
  void Work();

  std::vector<std::unique_ptr<Job>> jobs_;
  std::atomic<size_t> next_{0};
  std::vector<std::future<void>> workers_;
  size_t applied_ = 0;
};

// Runs a painter for a scene: the scene's first frame does not wait for it, so it starts on the second one
// and puts each picture in as it is done; all of them at once before one of the screens that show them opens
// (checked after every frame's updates, before the frame is drawn), and before the scene ends, so every
// picture is made (and kept, where its painter keeps it).
class PaintedLater : public Component {
  FF_COMPONENT(PaintedLater)
 public:
  std::shared_ptr<BackgroundPainter> painter;
  std::vector<Ref<GameObject>> showing;

  // Adds the painter on an object of its own at the scene's root.
  static PaintedLater& Create(std::string name, std::shared_ptr<BackgroundPainter> painter);

 protected:
  void OnLateFrame() override;
  void OnDestroyed() override;

 private:
  int frames_ = 0;
};

}  // namespace ff
