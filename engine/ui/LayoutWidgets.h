#pragma once
// The kinds of widget a layout file may name, as a table: each kind's name, the fields it reads beyond the
// ones every widget has, and the function that adds its components and parts. Only Layout uses this; a new
// kind is one entry in the table (LayoutWidgets.cpp).
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataReader.h"
#include "engine/ui/Theme.h"

namespace ff {

class Button;
class GameObject;
class InputField;
class Label;
class Slider;

namespace layout_widgets {

inline constexpr float kMaxPixels = 100000;
inline constexpr FloatRange kPixels{-kMaxPixels, kMaxPixels};
inline constexpr FloatRange kSizes{0, kMaxPixels};
inline constexpr FloatRange kFractions{-10, 10};

// One widget being built: its object is made and placed, its common fields are read.
struct WidgetBuild {
  const Theme& theme;
  DataReader& w;
  GameObject& o;
  const Theme::Style* style;  // the widget's "style", if it names one
  const std::string& text;    // the widget's "text" (empty when it has none)
  // Reads the list of actions in `field` for the widget's button, slider or input field.
  std::function<void(const char* field, Button*, Slider*, InputField*)> readActions;
  // Keeps the widget's "item" to be copied later under the grid with this id.
  std::function<void(const std::string& gridId)> keepItem;
};

struct WidgetKind {
  std::string_view name;
  std::vector<std::string_view> fields;  // beyond the common ones
  void (*build)(WidgetBuild&);
  bool TakesText() const;
};

const std::vector<WidgetKind>& WidgetKinds();
const WidgetKind* FindWidgetKind(std::string_view name);
// The kinds' names, in table order.
std::span<const std::string_view> WidgetKindNames();
// "panel, image, ... or view".
std::string WidgetKindList();

// The style a field names, or nullptr (with a problem on the reader when the theme has no such style).
const Theme::Style* NamedStyle(const Theme& theme, DataReader& w, const char* field);
Label* MakeLabel(GameObject& o, const std::string& text, const Theme::Style* s);

}  // namespace layout_widgets
}  // namespace ff
