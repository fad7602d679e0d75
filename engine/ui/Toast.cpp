/*
 * Counts a message's time down each frame and switches the panel off when it runs out; calling
 * Show again restarts the count at the full `seconds`.
 */
#include "engine/ui/Toast.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"

namespace ff {

void Toast::Show(const std::string& message) {
  if (text) text->SetText(message);
  if (panel) panel->SetActive(true);
  left_ = seconds;
}

bool Toast::Showing() const {
  return panel && panel->IsActive() && left_ > 0;
}

void Toast::OnFrame() {
  if (left_ <= 0) return;
  left_ -= Time::UnscaledDeltaTime();
  if (left_ <= 0 && panel) panel->SetActive(false);
}

}  // namespace ff
