#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class DataReader;
class Label;
class Theme;
class Transform;

// Screens built from layout files (content/data/ui/README.md describes the format): each file's widget tree
// becomes objects under a canvas, styled from the theme. Widgets with an "id" are found again by it, so a
// component's field is bound with Bind(field, "id") rather than by an object path.
//
// Actions of buttons and sliders name a registered operation ("GameManager.QuestPause", the operations that
// automation `call` reaches) or a panel by id ("open settingsPanel", "close popup"). They are resolved by
// BindActions once the scene's components exist, so a screen may name a panel of a file loaded after it.
//
// Everything a file says that cannot be built (an unknown kind, style, field, operation or id, a wrong type,
// a value out of range, a name written twice) throws LayoutError naming the file, the widget path and the
// field, and what that file had built so far is removed. Files are read on every load, so a changed layout
// shows at the next scene load.
class Layout {
 public:
  explicit Layout(std::shared_ptr<const Theme> theme);
  ~Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // Builds the widgets of a file under parent; returns its top-level objects in file order.
  std::vector<GameObject*> Load(const std::string& path, Transform& parent);
  std::vector<GameObject*> LoadText(std::string_view text, const std::string& fileName, Transform& parent);
  // Makes the canvas a file names ("canvas": {"name", "sortOrder"}) at the scene root with the widgets under
  // it.
  GameObject* LoadCanvas(const std::string& path);

  // Binds every action of the files loaded so far; throws for an operation no live component offers or an
  // unknown panel id.
  void BindActions();

  GameObject* Find(std::string_view id) const;
  // The widget with this id; throws LayoutError when no file loaded so far has it.
  GameObject& Object(std::string_view id) const;
  // A component of the widget with this id; throws LayoutError when the id is unknown or the widget has none.
  template <class T>
  T& Get(std::string_view id) const {
    T* c = Object(id).template Get<T>();
    if (!c) WrongKind(id, T::kTypeName);
    return *c;
  }
  template <class T>
  void Bind(Ref<T>& field, std::string_view id) const {
    field = &Get<T>(id);
  }
  template <class T>
  void Bind(T*& field, std::string_view id) const {
    field = &Get<T>(id);
  }
  // The caption label of the button with this id.
  Label& Caption(std::string_view buttonId) const;
  void Bind(Ref<GameObject>& field, std::string_view id) const { field = &Object(id); }
  void Bind(Ref<Transform>& field, std::string_view id) const { field = &Object(id).transform(); }

  // A fresh copy of a grid's "item" widget under the grid, with its actions bound. Ids inside the copy are
  // local to it: look them up with FindIn(copy, id).
  GameObject& MakeItem(std::string_view gridId);
  GameObject* FindIn(const GameObject& item, std::string_view id) const;

 private:
  struct Impl;
  std::vector<GameObject*> LoadFrom(DataReader& r, const std::string& fileName, std::string text,
                                    Transform& parent);
  [[noreturn]] void WrongKind(std::string_view id, std::string_view type) const;
  std::shared_ptr<const Theme> theme_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ff
