#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;

// A small banner that tells the player their progress is not being saved, shown while the preference store
// is a session store (it cannot write its file now) and hidden as soon as it saves again. It builds its own
// canvas above every screen, so any object of any scene can carry it.
class UnsavedProgressNotice : public Component {
  FF_COMPONENT(UnsavedProgressNotice)
 public:
  std::string message = "Progress is not being saved";
  Color textColor = Color(1, 1, 1, 1);
  Color backColor = Color(0.72f, 0.16f, 0.12f, 0.92f);
  int sortOrder = 900;

  bool Showing() const;

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  Ref<GameObject> banner_;
};

}  // namespace ff
