#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;
class Image;
class Label;

// Draws what the ad networks have on screen, above every screen of the game: banners as strips at their
// anchors, and the full-screen ad as a card over a backdrop that takes every pointer, with a countdown, a
// progress bar for videos and a close control that appears when the ad may be closed. Lives across scene
// loads; the service creates it.
class AdOverlay : public Component {
  FF_COMPONENT(AdOverlay)
 public:
  static constexpr int kSortOrder = 1000;
  static AdOverlay* Create();

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  void Build();
  void Rebuild();
  void UpdateFullScreen();

  Ref<GameObject> banners_;
  Ref<GameObject> fullScreen_;
  Ref<Label> title_, detail_, countdown_;
  Ref<Image> progress_;
  Ref<GameObject> progressBack_, close_;
  uint64_t shownVersion_ = 0;
  // The canvas size the banners were placed for; a resized window places them again.
  float shownWidth_ = 0, shownHeight_ = 0;
  bool built_ = false;
};

}  // namespace ff
