#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;
class MenuCamera;

// The menu's panels as a stack: panels are opened by switching them on (in any way: a layout's "open"
// action, code); the last one opened is the top. CloseTop (the close controls, Escape, the pad's B button)
// closes the top panel with a short shrink-and-fade; with no panel open, Escape opens the quit question.
// While a blocking panel (the level loading screen) is on, nothing closes. The menu camera turns to the view
// of the top panel, or to mainView when none is open.
class MenuPanels : public Component {
  FF_COMPONENT(MenuPanels)
 public:
  struct Entry {
    std::string id;
    Ref<GameObject> panel;
    int view = 0;
  };
  std::vector<Entry> panels;
  Ref<MenuCamera> menuCamera;
  int mainView = 0;
  Ref<GameObject> quitPanel;
  Ref<GameObject> blockingPanel;

  static constexpr float kCloseSeconds = 0.16f;
  static constexpr float kClosedScale = 0.85f;

  MenuPanels();

  void CloseTop();
  // Ends the game (the quit question's yes).
  void Quit();
  // The open panel on top (a closing one no longer counts), or null.
  GameObject* Top() const;
  // Open panels by id, bottom first.
  std::vector<std::string> OpenIds() const;

 protected:
  void OnFrame() override;

 private:
  struct Closing {
    Ref<GameObject> panel;
    float elapsed = 0;
  };
  void Sync();
  bool IsClosing(const GameObject* panel) const;
  const Entry* EntryOf(const GameObject* panel) const;

  std::vector<Ref<GameObject>> stack_;
  std::vector<Closing> closing_;
  int view_ = -1;
};

}  // namespace ff
