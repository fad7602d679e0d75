#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Image;
class Label;

// A loading screen: whenever it is enabled it shows the version and the first of three consecutive tips, then
// fills its bar by the same step every frame and, in the frame after the bar reaches 0.9, asks once for the
// scene SceneToLoad. It serves as the screen of a scene of its own and as a panel enabled inside another
// scene.
class Loading : public Component {
  FF_COMPONENT(Loading)
 public:
  Ref<Image> loadingSlider;
  Ref<Label> versionTxt;
  Ref<Label> instructText;
  std::string SceneToLoad;
  float fillSpeed = 1;
  std::vector<std::string> instructions;

  // Shown before every tip: the word Tip in orange, then the tip in white.
  static constexpr const char* kTipPrefix = " <#FFA313>Tip: <#FFFFFF>";
  static constexpr float kSecondTipAt = 0.5f;
  static constexpr float kThirdTipAt = 0.8f;
  static constexpr float kDoneAt = 0.9f;

  // The fill added per frame: the fixed physics step / 100 * fillSpeed, whatever the frame time.
  float FillStep() const;
  bool Filling() const { return filling; }
  bool IsSceneLoading() const { return isSceneLoading; }
  int InsNumber() const { return insNumber; }

 protected:
  void OnEnabled() override;
  void OnLateFrame() override;

 private:
  void ShowTip(int index);

  bool filling = true;
  bool isSceneLoading = false;
  int insNumber = 0;
};

}  // namespace ff
