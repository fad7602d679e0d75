#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

// Reads designer values out of a JSON object for the typed loaders. An absent field leaves the caller's
// default in place; a field of the wrong type also keeps the default and records a message naming the file
// and the field (also written to the log). Colours are "#rrggbb" or "#rrggbbaa" strings, vectors [x, y, z]
// arrays.
class DataReader {
 public:
  // Parses a file; a missing or malformed file gives a reader over nothing (every default applies) and a
  // message.
  static DataReader FromFile(const std::string& path);
  static DataReader FromText(std::string_view text, std::string fileName);
  ~DataReader();
  DataReader(DataReader&&) noexcept;
  DataReader& operator=(DataReader&&) noexcept;

  void Read(std::string_view field, float& out);
  void Read(std::string_view field, int& out);
  void Read(std::string_view field, bool& out);
  void Read(std::string_view field, std::string& out);
  void Read(std::string_view field, Vec3& out);
  void Read(std::string_view field, Color& out);
  // Visits a nested object; absent: nothing happens.
  void Object(std::string_view field, const std::function<void(DataReader&)>& visit);
  // Visits each element of an array of objects; when the array is present it replaces what out held.
  template <class T>
  void List(std::string_view field, std::vector<T>& out,
            const std::function<void(DataReader&, T&)>& readOne) {
    std::vector<T> items;
    if (!ListImpl(field, [&](DataReader& r) {
          T item{};
          readOne(r, item);
          items.push_back(std::move(item));
        }))
      return;
    out = std::move(items);
  }

  // Every problem met so far, in this reader and the readers made from it.
  const std::vector<std::string>& Problems() const { return *problems_; }
  bool Ok() const { return problems_->empty(); }

 private:
  DataReader(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node, std::string file,
             std::string prefix, std::shared_ptr<std::vector<std::string>> problems);
  bool ListImpl(std::string_view field, const std::function<void(DataReader&)>& visit);
  const nlohmann::json* Field(std::string_view field) const;
  void Problem(std::string_view field, std::string_view expected);
  std::string FullName(std::string_view field) const;

  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* node_;
  std::string file_;
  std::string prefix_;
  std::shared_ptr<std::vector<std::string>> problems_;
};

}  // namespace ff
