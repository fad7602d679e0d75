#include "content/scenes/LoadingBar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"

namespace ff {

void LoadingBar::OnStarted() {
  if (bar) bar->SetFillAmount(0);
}

void LoadingBar::OnFrame() {
  if (requested_) return;
  progress_ = seconds <= 0 ? 1.0f : std::min(1.0f, progress_ + Time::DeltaTime() / seconds);
  if (bar) bar->SetFillAmount(progress_);
  if (progress_ >= 1.0f) {
    requested_ = true;
    gameObject().engine().LoadScene(sceneToLoad);
  }
}

}  // namespace ff
