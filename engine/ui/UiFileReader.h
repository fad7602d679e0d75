#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

// Typed reads of one entry of a layout or theme file (a widget, a style): an absent field leaves the output
// as it was and returns false; a field of the wrong type, a value out of range or a field the entry does not
// know throws LayoutError naming the file, the entry and the field. Only the layout loader and the theme use
// it.
class UiFileReader {
 public:
  using Json = nlohmann::json;

  UiFileReader(const std::string& file, std::string place) : file_(file), place_(std::move(place)) {}

  // Parses a whole file; a missing, unreadable or malformed file throws LayoutError.
  static Json ParseFile(const std::string& path);
  static std::string ReadFile(const std::string& path);
  static Json ParseText(std::string_view text, const std::string& fileName);

  const std::string& File() const { return file_; }
  const std::string& Place() const { return place_; }
  [[noreturn]] void Fail(std::string_view field, const std::string& problem) const;

  // Every key of obj is one of the known ones.
  void OnlyKnown(const Json& obj, std::initializer_list<std::string_view> known) const;
  const Json& ObjectIn(const Json& obj, std::string_view field) const;  // required object
  bool Read(const Json& obj, std::string_view field, std::string& out) const;
  bool Read(const Json& obj, std::string_view field, bool& out) const;
  // Numbers are kept inside [lo, hi].
  bool Read(const Json& obj, std::string_view field, float& out, float lo, float hi) const;
  bool Read(const Json& obj, std::string_view field, int& out, int lo, int hi) const;
  bool Read(const Json& obj, std::string_view field, Vec2& out, float lo, float hi) const;
  // "#rrggbb" or "#rrggbbaa".
  static bool ParseColor(std::string_view text, Color& out);

 private:
  const std::string& file_;
  std::string place_;
};

}  // namespace ff
