/*
 * Reads layout and theme files as JSON and checks each value before handing it out. ParseFile
 * chains ReadFile and ParseText; the typed Read calls then work on entries of the parsed object
 * and report through Fail, which adds the file and place. Outputs are written only after all
 * checks pass. A reader refers to the caller's file name without copying it, so that string must
 * outlive the reader.
 */
#include "engine/ui/UiFileReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/ui/LayoutError.h"

namespace ff {

namespace {

float ToFloat(double d) {
  return static_cast<float>(d);
}

}  // namespace

std::string UiFileReader::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty file passes both checks and gives an empty string, which ParseText then rejects as
  // invalid JSON.
  if (!in) throw LayoutError(path, "", "", "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw LayoutError(path, "", "", "cannot be read");
  return text.str();
}

UiFileReader::Json UiFileReader::ParseFile(const std::string& path) {
  return ParseText(ReadFile(path), path);
}

UiFileReader::Json UiFileReader::ParseText(std::string_view text, const std::string& fileName) {
  // The last argument turns the parser's exceptions off; a syntax error gives a discarded value,
  // reported below as a LayoutError.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) throw LayoutError(fileName, "", "", "is not valid JSON");
  if (!j.is_object()) throw LayoutError(fileName, "", "", "expected an object at the top");
  return j;
}

void UiFileReader::Fail(std::string_view field, const std::string& problem) const {
  throw LayoutError(file_, place_, std::string(field), problem);
}

void UiFileReader::OnlyKnown(const Json& obj, std::initializer_list<std::string_view> known) const {
  // Stops at the first unknown key, so a misspelt optional field is reported instead of being
  // taken as absent.
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) Fail(it.key(), "unknown field");
}

const UiFileReader::Json& UiFileReader::ObjectIn(const Json& obj, std::string_view field) const {
  auto it = obj.find(field);
  if (it == obj.end()) Fail(field, "missing (expected an object)");
  if (!it->is_object()) Fail(field, "expected an object");
  return *it;
}

bool UiFileReader::Read(const Json& obj, std::string_view field, std::string& out) const {
  auto it = obj.find(field);
  if (it == obj.end()) return false;
  if (!it->is_string()) Fail(field, "expected a string");
  out = it->get<std::string>();
  return true;
}

bool UiFileReader::Read(const Json& obj, std::string_view field, bool& out) const {
  auto it = obj.find(field);
  if (it == obj.end()) return false;
  if (!it->is_boolean()) Fail(field, "expected true or false");
  out = it->get<bool>();
  return true;
}

bool UiFileReader::Read(const Json& obj, std::string_view field, float& out, float lo, float hi) const {
  auto it = obj.find(field);
  if (it == obj.end()) return false;
  if (!it->is_number()) Fail(field, "expected a number");
  double v = it->get<double>();
  // Compared as double before narrowing, and written so that a NaN fails too.
  if (!(v >= lo && v <= hi))
    Fail(field, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  out = ToFloat(v);
  return true;
}

bool UiFileReader::Read(const Json& obj, std::string_view field, int& out, int lo, int hi) const {
  auto it = obj.find(field);
  if (it == obj.end()) return false;
  if (!it->is_number_integer()) Fail(field, "expected a whole number");
  // Capping at 2^62 keeps large unsigned values positive: 2^64 - 1 would otherwise turn into -1
  // and could pass a range that includes it. The cap is still above any int, so the check below
  // refuses it.
  long long v =
      it->is_number_unsigned()
          ? static_cast<long long>(std::min<unsigned long long>(it->get<unsigned long long>(), 1ull << 62))
          : it->get<long long>();
  if (v < lo || v > hi)
    Fail(field, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  out = static_cast<int>(v);
  return true;
}

bool UiFileReader::Read(const Json& obj, std::string_view field, Vec2& out, float lo, float hi) const {
  auto it = obj.find(field);
  if (it == obj.end()) return false;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    Fail(field, "expected two numbers [x, y]");
  double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
  // Both numbers must lie in the same range; out is never half written.
  if (!(x >= lo && x <= hi && y >= lo && y <= hi))
    Fail(field, "expected numbers from " + std::to_string(lo) + " to " + std::to_string(hi));
  out = Vec2(ToFloat(x), ToFloat(y));
  return true;
}

bool UiFileReader::ParseColor(std::string_view t, Color& out) {
  if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
  // Alpha starts at 255 for the six-digit form. "#ff8000" gives 255, 128, 0, 255, where 80 is 8 *
  // 16 + 0.
  int bytes[4] = {0, 0, 0, 255};
  for (size_t i = 1; i < t.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char c = t[k];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    bytes[(i - 1) / 2] = v;
  }
  out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

}  // namespace ff
