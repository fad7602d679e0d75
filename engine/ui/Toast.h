#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;
class Label;

// A short message on screen that goes away by itself: Show puts the text on `text` and shows `panel` for
// `seconds` of real time (a paused game's time scale does not hold it); a second Show replaces the first.
class Toast : public Component {
  FF_COMPONENT(Toast)
 public:
  Ref<GameObject> panel;
  Ref<Label> text;
  float seconds = 3;

  void Show(const std::string& message);
  bool Showing() const;

 protected:
  void OnFrame() override;

 private:
  float left_ = 0;
};

}  // namespace ff
