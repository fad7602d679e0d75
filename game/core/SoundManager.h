#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class AudioClip;
class AudioSource;

// A scene's sound player: the first audio source on its object or children plays the music at the stored
// music volume and, over it, one-shot effects at the stored effects volume.
class SoundManager : public Component {
  FF_COMPONENT(SoundManager)
 public:
  static inline Ref<SoundManager> ins;

  // Registers "PlayClick" (the click clip as an effect), which screens bind their buttons to.
  SoundManager();

  Ref<AudioSource> Source;
  std::shared_ptr<AudioClip> click_clip;
  std::shared_ptr<AudioClip> unlock_clip;
  std::shared_ptr<AudioClip> upgrade_clip;
  std::shared_ptr<AudioClip> clipMenu;
  std::shared_ptr<AudioClip> clip_HereWeGo;

  void PlaySFX(std::shared_ptr<AudioClip> audioClip);
  void SetBGSound(std::shared_ptr<AudioClip> audioClip);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace ff
