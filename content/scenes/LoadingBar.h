#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Image;

// Fills a bar over `seconds` of game time, then asks for the scene `sceneToLoad` once.
class LoadingBar : public Component {
  FF_COMPONENT(LoadingBar)
 public:
  Ref<Image> bar;
  float seconds = 1.5f;
  std::string sceneToLoad = "Menu";

  float Progress() const { return progress_; }
  bool LoadRequested() const { return requested_; }

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  float progress_ = 0;
  bool requested_ = false;
};

}  // namespace ff
