/*
 * Advances a progress from 0 to 1 with frame time, draws it each step, and requests the scene on
 * the frame it reaches 1; after that, frames do nothing.
 */
#include "content/scenes/LoadingBar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace ff {

void LoadingBar::OnStarted() {
  Show();
}

void LoadingBar::Show() {
  if (bar) bar->SetFillAmount(progress_);
  if (growingRect) {
    Vec2 size = growingRect->Size();
    size.x = minWidth + (fullWidth - minWidth) * progress_;
    growingRect->SetSize(size);
  }
}

void LoadingBar::OnFrame() {
  if (requested_) return;
  // Zero or negative seconds finishes on the first frame instead of dividing.
  progress_ = seconds <= 0 ? 1.0f : std::min(1.0f, progress_ + Time::DeltaTime() / seconds);
  Show();
  if (progress_ >= 1.0f) {
    requested_ = true;
    gameObject().engine().LoadScene(sceneToLoad);
  }
}

}  // namespace ff
