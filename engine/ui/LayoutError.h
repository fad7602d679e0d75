#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace ff {

// A layout or theme file that cannot be built as written. The message names the file, the widget path (or the
// theme entry) and the field, for example
//   content/data/ui/hud.json: TopBar/Score: field "widgets[0].children[5].style" must be a style
//   of theme.json (found "pil")
class LayoutError : public std::runtime_error {
 public:
  // `problem` is a data reader's message about the file ("<file>: field ... must be ..."), or any text.
  LayoutError(const std::string& file, const std::string& place, const std::string& problem);
  // Throws the first of `problems` from index `seen` on, if there is one.
  static void ThrowNew(const std::vector<std::string>& problems, size_t seen, const std::string& file,
                       const std::string& place);

  const std::string& File() const { return file_; }
  // The widget path ("PausePanel/Card/Home") or theme entry ("styles.card"); empty for the file as a whole.
  const std::string& Place() const { return place_; }
  // The last name of the field path the problem is about ("style", "onClick"); empty when there is none.
  const std::string& Field() const { return field_; }

 private:
  std::string file_, place_, field_;
};

}  // namespace ff
