#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/DataReader.h"
#include "tools/fuzz/FuzzFile.h"

// Walks whatever the text holds through every kind of read: a read that succeeds gives a value within its
// range (finite floats, 32-bit ints), a refused one leaves the default, every problem names the file, and
// text that is not a JSON object gives one.
namespace {

void Check(bool read, float value, float before, ff::FloatRange r) {
  if (read && (!std::isfinite(value) || value < r.min || value > r.max)) std::abort();
  if (!read && value != before) std::abort();
}

void Walk(ff::DataReader& r, int depth) {
  if (depth > 4) return;
  for (const char* key : {"a", "b", "position", "size", "items", "n", "name", "color", "on"}) {
    float f = 7;
    Check(r.Read(key, f), f, 7, {});
    f = 7;
    Check(r.Read(key, f, ff::FloatRange{-10, 10}), f, 7, {-10, 10});
    int i = 7;
    if (!r.Read(key, i, ff::IntRange{0, 100}) && i != 7) std::abort();
    if (i < 0 || i > 100) std::abort();
    ff::Vec3 v{7, 7, 7};
    if (r.Read(key, v, ff::FloatRange{-1000, 1000})) {
      for (float c : {v.x, v.y, v.z})
        if (!(c >= -1000 && c <= 1000)) std::abort();
    } else if (!(v == ff::Vec3(7, 7, 7))) {
      std::abort();
    }
    ff::Vec2 v2;
    r.Read(key, v2);
    std::string s;
    r.Read(key, s);
    r.ReadChoice(key, s, {"ring", "particles"});
    bool b = false;
    r.Read(key, b);
    ff::Color c;
    r.Read(key, c);
    r.Object(key, [&](ff::DataReader& o) { Walk(o, depth + 1); });
    std::vector<int> items{1};
    bool listed = r.List<int>(
        key, items, [&](ff::DataReader& e, int&) { Walk(e, depth + 1); }, 8);
    if (listed && items.size() > 8) std::abort();
    r.Members(
        key,
        [&](const std::string&, ff::DataReader& m) {
          float mf = 0;
          m.Value(mf);
          ff::Color mc;
          m.Value(mc);
          Walk(m, depth + 1);
        },
        16);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool object = nlohmann::json::accept(text) && nlohmann::json::parse(text).is_object();
  ff::DataReader r = ff::DataReader::FromText(text, "ui/fuzz.json", ff::DataReader::Logging::Quiet);
  if (!object && r.Ok()) std::abort();
  Walk(r, 0);
  for (const auto& p : r.Problems())
    if (p.rfind("ui/fuzz.json: ", 0) != 0) std::abort();
  return 0;
}
