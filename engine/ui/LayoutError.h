#pragma once
#include <stdexcept>
#include <string>

namespace ff {

// A layout or theme file that cannot be built as written. The message names the file, the widget path (or the
// theme entry) and the field: "ui/level_hud.json: MainControls/Coins: style: unknown style \"cardd\"".
class LayoutError : public std::runtime_error {
 public:
  LayoutError(const std::string& file, const std::string& place, const std::string& field,
              const std::string& problem);
  const std::string& File() const { return file_; }
  const std::string& Place() const { return place_; }
  const std::string& Field() const { return field_; }

 private:
  std::string file_, place_, field_;
};

}  // namespace ff
