#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/ui/FillMethod.h"
#include "engine/ui/TextAlign.h"
#include "engine/ui/Typeface.h"

namespace ff {

class DataReader;
class GameObject;
class Image;
class Label;
class Sprite;

// The look of every screen, read from one theme file: named colours, shapes (procedural sprites: rounded
// panels with their corner radius, discs, rings), fonts (size and weight), opening animations (pops and
// fades) and styles, and the typeface: the font families every text is drawn in. Screens and code name
// styles, never colours.
//
// A style may extend another and sets any of: the box (colour with an alpha factor, shape, fill method,
// whether it stops pointers), the text (font, colour, alignment, wrapping), a button's caption size as a
// share of its height, and the animation that plays whenever the widget is switched on. The "focusRing"
// entry gives the colour, width and padding of the key focus ring. See
// content/data/ui/README.md.
class Theme {
 public:
  struct Animation {
    enum class Kind { Pop, Fade } kind = Kind::Pop;
    float seconds = 0.3f;
    float from = 0.6f;  // pop: starting scale; fade: starting opacity
  };
  struct Font {
    float size = 36;
    bool bold = false;
  };
  // The ring that shows which control has the key focus.
  struct FocusRing {
    Color color{1, 0.79f, 0.16f, 1};
    float width = 8;     // reference pixels
    float padding = 10;  // reference pixels between the control and the ring
  };
  // A style with its chain of extended styles folded in; unset fields keep the widget's defaults.
  struct Style {
    std::optional<Color> color;
    std::shared_ptr<Sprite> sprite;
    bool hasShape = false;  // "shape": "none" clears an extended style's sprite
    std::optional<FillMethod> fillMethod;
    std::optional<bool> blocksPointer;
    std::optional<Font> font;
    std::optional<bool> bold;
    std::optional<Color> textColor;
    std::optional<TextAlign> align;
    std::optional<bool> wrap;
    std::optional<float> captionScale;
    // Reference pixels kept free left and right of a button's caption or an input field's text.
    std::optional<float> textInset;
    std::string open;  // animation name, "" for none
  };

  // Reads a theme file; throws LayoutError naming the file, the entry and the field for anything it cannot
  // use.
  static Theme Load(const std::string& path);
  static Theme Parse(std::string_view text, const std::string& fileName);
  // The theme of a file, parsed again only when the file changed on disk since the last call (its size or
  // modification time), so every scene load sees a designer's edit and repeated loads cost nothing.
  static std::shared_ptr<const Theme> LoadShared(const std::string& path);

  const std::string& File() const { return file_; }
  // The fonts text is drawn in (the defaults of Typeface when the file names none).
  const ff::Typeface& Typeface() const { return typeface_; }
  const Style* FindStyle(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
  std::optional<Color> FindColor(std::string_view name) const;
  const FocusRing& KeyFocusRing() const { return focusRing_; }

  // For widgets built from code: applies a style's box to an image, or its text to a label. An unknown style
  // throws LayoutError.
  void Paint(Image& image, std::string_view style) const;
  void Paint(Label& label, std::string_view style) const;
  // Adds the named opening animation to an object (real time, so it plays while the game is paused).
  void AddOpening(GameObject& object, std::string_view animation) const;
  static void ApplyBox(Image& image, const Style& s);
  static void ApplyText(Label& label, const Style& s);
  static void AddOpening(GameObject& object, const Animation& a);

 private:
  static Theme Parse(DataReader r, const std::string& fileName);
  const Style& StyleOrThrow(std::string_view name) const;
  std::string file_;
  ff::Typeface typeface_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Animation, std::less<>> animations_;
  std::map<std::string, Style, std::less<>> styles_;
  FocusRing focusRing_;
};

}  // namespace ff
