#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Image;
class UIRect;

// Fills a bar over `seconds` of game time, then asks for the scene `sceneToLoad` once.
class LoadingBar : public Component {
  FF_COMPONENT(LoadingBar)
 public:
  Ref<Image> bar;
  // Optional: a rounded bar whose width grows from minWidth to fullWidth with the progress, for a look that
  // keeps its round ends (a fill cut from a stretched rounded picture would taper).
  Ref<UIRect> growingRect;
  float minWidth = 0, fullWidth = 0;
  float seconds = 1.5f;
  std::string sceneToLoad = "Menu";

  float Progress() const { return progress_; }
  bool LoadRequested() const { return requested_; }

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  void Show();

  float progress_ = 0;
  bool requested_ = false;
};

}  // namespace ff
