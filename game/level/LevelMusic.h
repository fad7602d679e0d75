#pragma once
#include <array>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class AudioClip;
class AudioSource;
class PlayerController;

// The level's music: a piece for driving, one for a police chase and one for the result, each looping on a
// source of its own and cross-faded as the run moves from one to the next, at the stored music volume. A
// chase is a police run with a police car within `chaseRange` of the taxi; the result is everything after
// the run has ended.
class LevelMusic : public Component {
  FF_COMPONENT(LevelMusic)
 public:
  enum class Context { Driving, Chase, Result };
  static constexpr int kContexts = 3;
  static constexpr const char* kSourceNames[kContexts] = {"DrivingMusic", "ChaseMusic", "ResultMusic"};

  // Designer values: the pieces, their share of the music volume and how long a change of piece takes.
  std::array<std::shared_ptr<AudioClip>, kContexts> clips;
  float gain = 1;
  float fadeSeconds = 1.2f;
  float chaseRange = 60;  // metres

  static Context ContextOf(bool runEnded, bool policeNear);
  Context Current() const { return current_; }
  // How loud each piece plays now, as a share of the music volume times gain (0..1).
  float Level(Context c) const { return levels_[size_t(c)]; }

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  bool PoliceNear() const;
  std::array<Ref<AudioSource>, kContexts> sources_;
  std::array<float, kContexts> levels_{1, 0, 0};
  Context current_ = Context::Driving;
  Ref<PlayerController> player_;
};

}  // namespace ff
