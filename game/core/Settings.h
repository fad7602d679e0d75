#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class AudioSource;
class Label;
class Slider;

// The settings panel: music, effects and steering-sensitivity sliders with percentage labels, and the
// graphics-quality highlights. Every change is stored at once; the panel shows the stored values when it
// starts.
class Settings : public Component {
  FF_COMPONENT(Settings)
 public:
  // Registers the operations callable by name (automation, screen bindings) from the start.
  Settings();

  Ref<Slider> musicSlider;
  Ref<Slider> sfxSlider;
  Ref<Slider> sensitivitySlider;
  Ref<Label> musicTxt;
  Ref<Label> sfxTxt;
  Ref<Label> sensTxt;
  std::vector<Ref<GameObject>> graphicImages;
  Ref<AudioSource> mainSource;
  // The fullscreen switch's caption, which shows fullscreenOn or fullscreenOff.
  Ref<Label> fullscreenTxt;
  std::string fullscreenOn = "On", fullscreenOff = "Off";
  // The frame-rate buttons' rates (0: unlimited) and one highlight per button, in the same order.
  std::vector<int> frameRates{30, 60, 0};
  std::vector<Ref<GameObject>> frameRateImages;
  // The controls page inside the panel: closed whenever the panel opens, so it opens on its first page.
  Ref<GameObject> controlsPage;

  void SetMusic();
  void SetSFX();
  void SetSensitivity();
  void SetQuality(int qualityLevel);
  // Switches the window between fullscreen and a window (when there is one) and stores the choice.
  void ToggleFullscreen();
  // Stores the frames a second (0: unlimited), applies it to the window's loop at once and highlights the
  // button of that rate (none when no button has it).
  void SetFrameRate(int fps);

  // value x 100 rounded to a whole number (halves away from zero), then "%".
  static std::string Percent(float value);
  // The steering factor the car controller applies for a stored sensitivity: 0.5 gives 1, 0 gives 0.5, 1
  // gives 1.5; values outside 0..1 count as the nearer end.
  static float SteeringFactor(float sensitivity);

 protected:
  void OnStarted() override;
  void OnEnabled() override;
  void OnFrame() override;

 private:
  void ShowFullscreen();
  void ShowFrameRate(int fps);
  int shownFullscreen_ = -1;
};

}  // namespace ff
