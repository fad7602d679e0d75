#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Menu_UI_Manager;
class Sprite;

// A vehicle's information card, on the same object as its garage entry: the picture and eight lines about the
// dinosaur of its livery, written into the menu manager's card when the vehicle is selected.
class Album : public Component {
  FF_COMPONENT(Album)
 public:
  std::shared_ptr<Sprite> playerSprite;
  std::string name;
  std::string period, when, where, length, height, weight, diet, posture;

  void SetAlbum();

 protected:
  void OnStarted() override;

 private:
  Ref<Menu_UI_Manager> ui;
};

}  // namespace ff
