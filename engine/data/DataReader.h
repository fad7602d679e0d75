#pragma once
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

// Closed ranges a number must lie in. The defaults are the whole range of the target type: a float must be
// finite and fit a 32-bit float, an int must fit 32 bits.
struct FloatRange {
  float min = -FLT_MAX;
  float max = FLT_MAX;
};
struct IntRange {
  int min = INT_MIN;
  int max = INT_MAX;
};

// The one reader of designer data files (JSON). Typical use, in the read function beside a data struct:
//
//   DataReader r = DataReader::FromFile(ContentData::Path("ui/hud.json"), "ui/hud.json");
//   r.Read("title", d.title);                          // absent: d.title keeps its default
//   r.Read("speed", d.speed, FloatRange{0, 100});      // outside [0, 100]: a problem, d.speed kept
//   r.Read("position", d.position, FloatRange{-1000, 1000});  // [x, y, z], each in the range
//   r.Object("colors", [&](DataReader& c) { c.Read("panel", d.panel); });
//   r.List<Widget>("widgets", d.widgets, Widget::Read, 256);  // objects, at most 256 of them
//   r.Members("styles", [&](const std::string& name, DataReader& s) { ... }, 64);  // named entries
//   if (!r.Ok()) for (const std::string& p : r.Problems()) ...;
//
// Rules, the same for every file:
// - An absent field leaves `out` as it is (the caller's documented default); Read returns false.
// - A present field of the wrong type, null, or a number outside its range (or beyond its target type: 1e39
//   for a float, 4294967296 for an int) leaves `out` as it is and records a problem; Read returns false.
// - An array longer than its limit is refused as a whole (nothing of it is read).
// - Every problem names the file, the field path and what was expected, for example
//   `levels/Level3.json: field "riders[2].position[0]" must be a number from -1000 to 1000 (found
//   3000000000.0)`. Problems go to the log as errors unless the reader was made quiet (for callers that log
//   them themselves).
// A reader made for a nested object or a list element shares the problem list of the reader it came from.
class DataReader {
 public:
  enum class Logging { Log, Quiet };
  // Arrays read without a limit of their own hold at most this many items.
  static constexpr size_t kDefaultMaxItems = 4096;
  // The largest content file read, in bytes; a larger one is refused before it is parsed.
  static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;

  // The text of a content file: a regular file (reached through a link or not) of at most kMaxFileBytes.
  // Nothing when it cannot be read, with *why set to "cannot read PATH (reason)".
  static std::optional<std::string> FileText(const std::string& path, std::string* why = nullptr);

  // Reads and parses a file. `displayName` names it in messages (for example "levels/Level3.json"); empty:
  // the file's base name. A missing, unreadable (not a regular file, beyond kMaxFileBytes) or malformed
  // file gives a reader over nothing (every default applies) and a problem.
  static DataReader FromFile(const std::string& path, std::string displayName = {},
                             Logging logging = Logging::Log);
  static DataReader FromText(std::string_view text, std::string fileName, Logging logging = Logging::Log);
  ~DataReader();
  DataReader(DataReader&&) noexcept;
  DataReader& operator=(DataReader&&) noexcept;

  bool Has(std::string_view field) const;
  // The field names of the object this reader stands on, in name order (empty when it is no object), so a
  // loader can refuse a field it does not know.
  std::vector<std::string> FieldNames() const;

  bool Read(std::string_view field, float& out, FloatRange range = {});
  bool Read(std::string_view field, int& out, IntRange range = {});
  bool Read(std::string_view field, bool& out);
  bool Read(std::string_view field, std::string& out);
  // [x, y, z] / [x, y]; each component must lie in `each`.
  bool Read(std::string_view field, Vec3& out, FloatRange each = {});
  bool Read(std::string_view field, std::optional<Vec3>& out, FloatRange each = {});
  bool Read(std::string_view field, Vec2& out, FloatRange each = {});
  // "#rrggbb" or "#rrggbbaa", or [r, g, b] / [r, g, b, a] with channels from 0 to 1.
  bool Read(std::string_view field, Color& out);
  // An array of texts; beyond `maxItems`, or with an item that is no text, refused as a whole.
  bool Read(std::string_view field, std::vector<std::string>& out, size_t maxItems = kDefaultMaxItems);
  // A text that must be one of `choices`.
  bool ReadChoice(std::string_view field, std::string& out, std::initializer_list<std::string_view> choices);
  bool ReadChoice(std::string_view field, std::string& out, std::span<const std::string_view> choices);

  // The value this reader stands on, for the entries visited by Members (which may be plain values).
  bool Value(float& out, FloatRange range = {});
  bool Value(int& out, IntRange range = {});
  bool Value(bool& out);
  bool Value(std::string& out);
  bool Value(Vec3& out, FloatRange each = {});
  bool Value(Vec2& out, FloatRange each = {});
  bool Value(Color& out);

  // Visits a nested object; absent: nothing happens.
  void Object(std::string_view field, const std::function<void(DataReader&)>& visit);
  // Visits each element of an array of objects. When the array is present and within `maxItems` it
  // replaces what `out` held (an element that is no object is a problem and left out); beyond the limit it
  // is refused and `out` keeps what it held.
  template <class T>
  bool List(std::string_view field, std::vector<T>& out, const std::function<void(DataReader&, T&)>& readOne,
            size_t maxItems = kDefaultMaxItems) {
    std::vector<T> items;
    if (!ListImpl(
            field,
            [&](DataReader& r) {
              T item{};
              readOne(r, item);
              items.push_back(std::move(item));
            },
            maxItems))
      return false;
    out = std::move(items);
    return true;
  }
  // Visits each member of a nested object in name order, with its name and a reader standing on its value;
  // more than `maxItems` members: refused as a whole.
  bool Members(std::string_view field, const std::function<void(const std::string&, DataReader&)>& visit,
               size_t maxItems = kDefaultMaxItems);

  // Records a problem with a field that the caller's own rule found: `<file>: field "<path>" must be
  // <expected>`.
  void Problem(std::string_view field, std::string_view expected);
  // Records a problem about the file as a whole: `<file>: <what>`.
  void FileProblem(std::string_view what);

  const std::string& FileName() const { return file_; }
  // The field path of this reader's node ("" for the file's top level, "riders[2]" for an element).
  const std::string& Path() const { return prefix_; }
  // Every problem met so far, in this reader and the readers made from it.
  const std::vector<std::string>& Problems() const;
  bool Ok() const;

  // How many files FromFile has opened in this process, and how many times it opened `path`; tests use
  // them to show a file is read once.
  static long long FilesRead();
  static int TimesRead(const std::string& path);

 private:
  struct Shared;
  DataReader(std::shared_ptr<Shared> shared, const nlohmann::json* node, std::string prefix);
  bool ListImpl(std::string_view field, const std::function<void(DataReader&)>& visit, size_t maxItems);
  const nlohmann::json* Field(std::string_view field) const;
  std::string FullName(std::string_view field) const;
  void Report(std::string message);
  void WrongAt(const std::string& path, std::string_view expected, const nlohmann::json* found);
  bool NodeFloat(const nlohmann::json& v, const std::string& path, float& out, FloatRange range);
  bool NodeInt(const nlohmann::json& v, const std::string& path, int& out, IntRange range);
  bool NodeBool(const nlohmann::json& v, const std::string& path, bool& out);
  bool NodeString(const nlohmann::json& v, const std::string& path, std::string& out);
  bool NodeVec(const nlohmann::json& v, const std::string& path, float* out, size_t n, FloatRange each);
  bool NodeColor(const nlohmann::json& v, const std::string& path, Color& out);

  std::shared_ptr<Shared> shared_;
  const nlohmann::json* node_;
  std::string file_;
  std::string prefix_;
};

}  // namespace ff
