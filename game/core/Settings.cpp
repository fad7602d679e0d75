/*
 * Connects the panel's controls with the stored settings and with what they drive. OnStarted
 * carries stored values to the sliders, labels and highlights; after that the Set methods carry a
 * control's value to the store and, for music and frame rate, to the audio source or the frame
 * loop at once. Effects volume and sensitivity are only stored here, for others to read. The
 * fullscreen caption follows the window itself and is checked in every frame.
 */
#include "game/core/Settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"

namespace ff {

std::string Settings::Percent(float value) {
  // For example, 0.125 gives 12.5, which rounds to 13.
  double scaled = std::round(static_cast<double>(value) * 100.0);  // halves away from zero
  // Converting NaN or an infinity to an integer is undefined in C++, so both show as 0%.
  if (!std::isfinite(scaled)) scaled = 0;
  return std::to_string(static_cast<long long>(scaled)) + "%";
}

float Settings::SteeringFactor(float sensitivity) {
  // Clamp would let NaN through, so a value that is not finite first becomes the middle one, which
  // gives a factor of 1.
  if (!std::isfinite(sensitivity)) sensitivity = 0.5f;
  // The sliders run from 0 to 1; a hand-edited store may hold anything.
  return 0.5f + std::clamp(sensitivity, 0.0f, 1.0f);
}

Settings::Settings() {
  RegisterOperation("SetMusic", [this] { SetMusic(); });
  RegisterOperation("SetSFX", [this] { SetSFX(); });
  RegisterOperation("SetSensitivity", [this] { SetSensitivity(); });
  RegisterOperation("ToggleFullscreen", [this] { ToggleFullscreen(); });
}

void Settings::OnEnabled() {
  if (controlsPage) controlsPage->SetActive(false);
}

void Settings::OnStarted() {
  // The same search SoundManager makes for its own Source, so the music slider drives the source
  // the music plays on.
  if (auto* sm = gameObject().engine().FindFirst<SoundManager>())
    mainSource = sm->gameObject().FindInChildren<AudioSource>(true);
  // All three are read before a slider moves, since a slider's change event may write to the
  // store.
  float music = GlobalData::musicVolume, sfx = GlobalData::sfxVolume, sens = GlobalData::sensitivity;
  // Setting a slider to the value it already holds raises no change event, so the stored volume is applied
  // here as well (a stored 0 on a slider that starts at 0).
  if (mainSource) mainSource->SetVolume(music);
  if (musicSlider) musicSlider->SetValue(music);
  if (musicTxt) musicTxt->SetText(Percent(music));
  if (sfxSlider) sfxSlider->SetValue(sfx);
  if (sfxTxt) sfxTxt->SetText(Percent(sfx));
  if (sensitivitySlider) sensitivitySlider->SetValue(sens);
  if (sensTxt) sensTxt->SetText(Percent(sens));
  SetQuality(GlobalData::qualityLevel);
  ShowFrameRate(GlobalData::frameRate);
  ShowFullscreen();
}

void Settings::SetFrameRate(int fps) {
  // A negative rate counts as 0, unlimited.
  fps = std::max(0, fps);
  GlobalData::frameRate = fps;
  if (Renderer* renderer = gameObject().engine().System<Renderer>())
    renderer->UseFrameRate(gameObject().engine(), fps);
  else
    gameObject().engine().Pacer().SetFrameRate(fps);
  ShowFrameRate(fps);
}

void Settings::ShowFrameRate(int fps) {
  // Highlights and rates pair up by index: with rates 30, 60 and 0, a rate of 60 lights only the
  // second. A highlight without a rate stays off.
  for (size_t i = 0; i < frameRateImages.size(); ++i)
    if (frameRateImages[i]) frameRateImages[i]->SetActive(i < frameRates.size() && frameRates[i] == fps);
}

void Settings::OnFrame() {
  // F11 switches too, while the panel is open.
  ShowFullscreen();
}

void Settings::ToggleFullscreen() {
  Renderer* renderer = gameObject().engine().System<Renderer>();
  if (!renderer || !renderer->HasBackend()) return;
  renderer->ToggleFullscreen();
  // Stores what the window reports after the switch, so a switch that did not take place is not
  // recorded.
  GlobalData::fullScreen = renderer->IsFullscreen() ? 1 : 0;
  ShowFullscreen();
}

void Settings::ShowFullscreen() {
  Renderer* renderer = gameObject().engine().System<Renderer>();
  int on = renderer && renderer->IsFullscreen() ? 1 : 0;
  // shownFullscreen_ starts at -1, so the first call sets the text; later frames set it only on a
  // change. Without a label nothing is recorded, so one assigned later still gets its text.
  if (on == shownFullscreen_ || !fullscreenTxt) return;
  shownFullscreen_ = on;
  fullscreenTxt->SetText(on ? fullscreenOn : fullscreenOff);
}

void Settings::SetMusic() {
  if (!musicSlider) return;
  float v = musicSlider->Value();
  if (mainSource) mainSource->SetVolume(v);
  GlobalData::musicVolume = v;
  if (musicTxt) musicTxt->SetText(Percent(GlobalData::musicVolume));
}

void Settings::SetSFX() {
  if (!sfxSlider) return;
  GlobalData::sfxVolume = sfxSlider->Value();
  if (sfxTxt) sfxTxt->SetText(Percent(GlobalData::sfxVolume));
}

void Settings::SetSensitivity() {
  if (!sensitivitySlider) return;
  GlobalData::sensitivity = sensitivitySlider->Value();
  if (sensTxt) sensTxt->SetText(Percent(GlobalData::sensitivity));
}

// A level outside the list is stored as well and leaves every highlight off.
void Settings::SetQuality(int qualityLevel) {
  GlobalData::qualityLevel = qualityLevel;
  for (int i = 0; i < static_cast<int>(graphicImages.size()); ++i)
    if (graphicImages[i]) graphicImages[i]->SetActive(i == qualityLevel);
}

}  // namespace ff
