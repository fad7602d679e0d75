/*
 * Wraps one object of a parsed JSON tree and copies its fields into the caller's variables after a
 * type check. FromFile hands its text to FromText, which makes the root reader; Object and
 * ListImpl make child readers for nested objects. Parent and children share ownership of the tree
 * and one list of problems, so a message from deep inside shows up at the root. A rejected value
 * is logged and recorded, and the caller's variable stays untouched.
 */
#include "content/common/DataReader.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace ff {

using json = nlohmann::json;

namespace {
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

DataReader::DataReader(std::shared_ptr<const json> root, const json* node, std::string file,
                       std::string prefix, std::shared_ptr<std::vector<std::string>> problems)
    : root_(std::move(root)),
      node_(node),
      file_(std::move(file)),
      prefix_(std::move(prefix)),
      problems_(std::move(problems)) {}

DataReader::~DataReader() = default;
DataReader::DataReader(DataReader&&) noexcept = default;
DataReader& DataReader::operator=(DataReader&&) noexcept = default;

DataReader DataReader::FromText(std::string_view text, std::string fileName) {
  auto problems = std::make_shared<std::vector<std::string>>();
  // The false turns exceptions off, so bad text comes back as a discarded value. Valid JSON whose
  // top level is, say, an array is refused the same way; an empty object then takes its place, so
  // later lookups simply find nothing.
  auto root = std::make_shared<json>(json::parse(text, nullptr, false));
  if (root->is_discarded() || !root->is_object()) {
    std::string msg = fileName + ": not a JSON object; using built-in defaults";
    Log::Error(msg);
    problems->push_back(msg);
    *root = json::object();
  }
  // Taken before root is moved from in the return, which leaves that pointer empty. The address
  // stays good because the tree itself does not move.
  const json* node = root.get();
  return DataReader(std::move(root), node, std::move(fileName), "", std::move(problems));
}

DataReader DataReader::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Parsing "{}" gives a reader with no fields and no message of its own, so the unreadable file
    // is the one problem recorded.
    DataReader r = FromText("{}", BaseName(path));
    std::string msg = BaseName(path) + ": cannot read " + path + "; using built-in defaults";
    Log::Error(msg);
    r.problems_->push_back(msg);
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return FromText(ss.str(), BaseName(path));
}

std::string DataReader::FullName(std::string_view field) const {
  return prefix_.empty() ? std::string(field) : prefix_ + "." + std::string(field);
}

// A JSON null counts as absent, so it keeps the default without a message. The result points into
// the shared tree and is valid only while that tree lives.
const json* DataReader::Field(std::string_view field) const {
  if (!node_ || !node_->is_object()) return nullptr;
  auto it = node_->find(field);
  if (it == node_->end() || it->is_null()) return nullptr;
  return &*it;
}

void DataReader::Problem(std::string_view field, std::string_view expected) {
  std::string msg = file_ + ": field \"" + FullName(field) + "\" must be " + std::string(expected) +
                    "; keeping the default";
  Log::Error(msg);
  problems_->push_back(msg);
}

void DataReader::Read(std::string_view field, float& out) {
  const json* f = Field(field);
  if (!f) return;
  if (!f->is_number() || !std::isfinite(f->get<double>())) return Problem(field, "a number");
  out = f->get<float>();
}

void DataReader::Read(std::string_view field, int& out) {
  const json* f = Field(field);
  if (!f) return;
  if (!f->is_number_integer()) return Problem(field, "a whole number");
  // Read as 64 bits first, so 3000000000 is seen to exceed the int range and is refused instead of
  // being cut down by the cast.
  long long v = f->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) return Problem(field, "a 32-bit whole number");
  out = static_cast<int>(v);
}

void DataReader::Read(std::string_view field, bool& out) {
  const json* f = Field(field);
  if (!f) return;
  if (!f->is_boolean()) return Problem(field, "true or false");
  out = f->get<bool>();
}

void DataReader::Read(std::string_view field, std::string& out) {
  const json* f = Field(field);
  if (!f) return;
  if (!f->is_string()) return Problem(field, "a text");
  out = f->get<std::string>();
}

void DataReader::Read(std::string_view field, Vec3& out) {
  const json* f = Field(field);
  if (!f) return;
  if (!f->is_array() || f->size() != 3) return Problem(field, "an array of three numbers");
  // Filled aside and copied out once all three parts pass, so [1, 2, "x"] leaves out as it was,
  // not half changed.
  Vec3 v;
  float* dst[3] = {&v.x, &v.y, &v.z};
  for (size_t i = 0; i < 3; ++i) {
    const json& e = (*f)[i];
    if (!e.is_number() || !std::isfinite(e.get<double>())) return Problem(field, "an array of three numbers");
    *dst[i] = e.get<float>();
  }
  out = v;
}

void DataReader::Read(std::string_view field, Color& out) {
  const json* f = Field(field);
  if (!f) return;
  std::optional<Color> c;
  if (f->is_string()) c = Color::FromHex(f->get<std::string>());
  if (!c) return Problem(field, "a colour written \"#rrggbb\" or \"#rrggbbaa\"");
  out = *c;
}

void DataReader::Object(std::string_view field, const std::function<void(DataReader&)>& visit) {
  const json* f = Field(field);
  if (!f) return;
  if (!f->is_object()) return Problem(field, "an object");
  DataReader child(root_, f, file_, FullName(field), problems_);
  visit(child);
}

bool DataReader::ListImpl(std::string_view field, const std::function<void(DataReader&)>& visit) {
  const json* f = Field(field);
  if (!f) return false;
  if (!f->is_array()) {
    Problem(field, "an array");
    return false;
  }
  for (size_t i = 0; i < f->size(); ++i) {
    // The index counts skipped elements too, so a name such as "zones[2]" matches the place in the
    // file.
    std::string name = FullName(field) + "[" + std::to_string(i) + "]";
    const json& e = (*f)[i];
    if (!e.is_object()) {
      std::string msg = file_ + ": field \"" + name + "\" must be an object; skipping it";
      Log::Error(msg);
      problems_->push_back(msg);
      continue;
    }
    DataReader child(root_, &e, file_, name, problems_);
    visit(child);
  }
  // True even for an empty array: List then replaces the caller's defaults with an empty list.
  return true;
}

}  // namespace ff
