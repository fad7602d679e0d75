/*
 * Turns JSON text into typed values, collecting problems instead of stopping at the first.
 * FromFile gets the text through FileText and hands it to FromText, which parses it into one tree
 * held in Shared. A reader is a pointer to a node of that tree plus the path used in messages;
 * Object, ListImpl and Members make child readers on the same tree and problem list. Read looks up
 * a field, Value takes the reader's own node, and both write to out only after the whole value has
 * passed its checks. Every failure ends in Report.
 */
#include "engine/data/DataReader.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/os/SafeFile.h"

namespace ff {

using json = nlohmann::json;

// Owned jointly by all readers of one text, so the tree lives as long as the last of them. Readers
// keep raw pointers into root, so its contents must not change once child readers exist. The
// problem list has no lock of its own.
struct DataReader::Shared {
  json root;
  std::string file;
  bool log = true;
  std::vector<std::string> problems;
};

namespace {

// Guards the two counters below, which are shared by the whole process.
std::mutex readsMutex;
long long filesRead = 0;
std::map<std::string, int, std::less<>> readsByPath;

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Number(double v) {
  char buf[32];
  // Nine significant digits are enough to tell any two floats apart. A bound of 1000 prints as
  // 1000, while 0.1f prints as 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string Found(const json& v) {
  if (v.is_number()) return "found " + v.dump();
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Keeps a long text from flooding the message: of 50 bytes the first 40 are shown, followed by
    // dots.
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    return "found \"" + s + "\"";
  }
  if (v.is_array()) return "found an array of " + std::to_string(v.size());
  return std::string("found ") + (v.is_null() ? "null" : v.is_object() ? "an object" : v.type_name());
}

std::string FloatExpected(FloatRange r) {
  // The default bounds would print as unreadably long numbers, so the untouched range is put in
  // words. If the caller narrowed even one bound, both are printed.
  if (r.min == -FLT_MAX && r.max == FLT_MAX) return "a number that fits a 32-bit float";
  return "a number from " + Number(r.min) + " to " + Number(r.max);
}

std::string IntExpected(IntRange r) {
  if (r.min == INT_MIN && r.max == INT_MAX) return "a 32-bit whole number";
  return "a whole number from " + std::to_string(r.min) + " to " + std::to_string(r.max);
}

}  // namespace

// file_ is copied from the member shared_, as the parameter has been moved from by then. This
// relies on shared_ being declared before file_.
DataReader::DataReader(std::shared_ptr<Shared> shared, const json* node, std::string prefix)
    : shared_(std::move(shared)), node_(node), file_(shared_->file), prefix_(std::move(prefix)) {}

DataReader::~DataReader() = default;
// A moved-from reader has given up shared_ but still carries its raw node_ pointer, so it may only
// be destroyed or assigned to.
DataReader::DataReader(DataReader&&) noexcept = default;
DataReader& DataReader::operator=(DataReader&&) noexcept = default;

const std::vector<std::string>& DataReader::Problems() const {
  return shared_->problems;
}

bool DataReader::Ok() const {
  return shared_->problems.empty();
}

long long DataReader::FilesRead() {
  std::lock_guard lock(readsMutex);
  return filesRead;
}

int DataReader::TimesRead(const std::string& path) {
  std::lock_guard lock(readsMutex);
  // Uses find, so that asking about a path never adds an entry. The path must be spelled as it was
  // when read; two spellings of one file count separately.
  auto it = readsByPath.find(path);
  return it == readsByPath.end() ? 0 : it->second;
}

// Always returns a usable reader: on malformed text or a top level that is no object, it records
// one problem and stands on an empty object, so later reads find every field absent.
DataReader DataReader::FromText(std::string_view text, std::string fileName, Logging logging) {
  auto shared = std::make_shared<Shared>();
  shared->file = std::move(fileName);
  shared->log = logging == Logging::Log;
  std::string why;
  try {
    shared->root = json::parse(text);
    if (!shared->root.is_object()) why = " (" + Found(shared->root) + " at the top level)";
  } catch (const json::exception& e) {
    why = " (not valid JSON: ";
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> "line 1, column 2";
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'" -> "number overflow parsing
    // '1e400'"
    size_t at = what.find(" at line ");
    size_t colon = at == std::string::npos ? std::string::npos : what.find(':', at);
    size_t tag = what.find("] ");
    if (at != std::string::npos)
      why += what.substr(at + 4, colon - at - 4);
    else
      why += tag == std::string::npos ? what : what.substr(tag + 2);
    why += ")";
    // Drops whatever the failed parse left behind.
    shared->root = json();
  }
  const json* node = &shared->root;
  DataReader r(shared, node, "");
  if (!why.empty()) {
    r.FileProblem("not a JSON object" + why);
    // Assigning to root replaces its contents but not its address, so the node pointer that r
    // already holds stays valid and now sees an empty object.
    shared->root = json::object();
  }
  return r;
}

DataReader DataReader::FromFile(const std::string& path, std::string displayName, Logging logging) {
  if (displayName.empty()) displayName = BaseName(path);
  std::string why;
  std::optional<std::string> text = FileText(path, &why);
  if (!text) {
    // The empty object parses without a problem, so the only one recorded is the reason the file
    // could not be read.
    DataReader r = FromText("{}", displayName, logging);
    r.FileProblem(why);
    return r;
  }
  return FromText(*text, std::move(displayName), logging);
}

std::optional<std::string> DataReader::FileText(const std::string& path, std::string* why) {
  // Packagers may link content files into the installed folder, so a link is followed; a FIFO or device
  // (which would block or never end) and an oversize file are not read.
  std::string error;
  std::optional<std::string> text = SafeFile::ReadAll(path, kMaxFileBytes, SafeFile::Links::Allow, &error);
  if (!text) {
    if (why) *why = "cannot read " + path + " (" + error + ")";
    return std::nullopt;
  }
  // Only successful reads are counted, and the lock is taken after the disk access so that slow
  // reads don't hold up other threads.
  std::lock_guard lock(readsMutex);
  ++filesRead;
  ++readsByPath[path];
  return text;
}

// Builds the path shown in messages: prefix "riders[2]" and field "position" give
// "riders[2].position". An empty field names the reader's own node, and at the top level the field
// stands alone.
std::string DataReader::FullName(std::string_view field) const {
  if (field.empty()) return prefix_;
  return prefix_.empty() ? std::string(field) : prefix_ + "." + std::string(field);
}

// Returns null for an absent field, and also when this reader's node is no object. A field written
// as JSON null is present, so Has returns true for it and the type checks then refuse it.
const json* DataReader::Field(std::string_view field) const {
  if (!node_ || !node_->is_object()) return nullptr;
  auto it = node_->find(field);
  if (it == node_->end()) return nullptr;
  return &*it;
}

bool DataReader::Has(std::string_view field) const {
  return Field(field) != nullptr;
}

void DataReader::Report(std::string message) {
  // Logged before the list takes the message, since the move leaves the string empty.
  if (shared_->log) Log::Error(message);
  shared_->problems.push_back(std::move(message));
}

void DataReader::FileProblem(std::string_view what) {
  Report(file_ + ": " + std::string(what));
}

// Only records the problem: a value already read stays in the caller's variable, but Ok turns
// false.
void DataReader::Problem(std::string_view field, std::string_view expected) {
  Report(file_ + ": field \"" + FullName(field) + "\" must be " + std::string(expected));
}

// Takes a complete path rather than a field name, because array components such as "position[0]"
// are not fields that FullName could build.
void DataReader::WrongAt(const std::string& path, std::string_view expected, const json* found) {
  std::string msg = file_ + ": field \"" + path + "\" must be " + std::string(expected);
  if (found) msg += " (" + Found(*found) + ")";
  Report(std::move(msg));
}

bool DataReader::NodeFloat(const json& v, const std::string& path, float& out, FloatRange range) {
  if (!v.is_number()) {
    WrongAt(path, "a number", &v);
    return false;
  }
  // Compared as a double, before narrowing: 1e39 is a finite double but exceeds FLT_MAX, so it is
  // refused here instead of being cast to a float that can't hold it.
  double d = v.get<double>();
  if (!std::isfinite(d) || d < range.min || d > range.max) {
    WrongAt(path, FloatExpected(range), &v);
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool DataReader::NodeInt(const json& v, const std::string& path, int& out, IntRange range) {
  // Goes by how the number is written: 5 is accepted, while 5.0 is stored as a floating-point
  // number and refused.
  if (!v.is_number_integer()) {
    WrongAt(path, "a whole number", &v);
    return false;
  }
  // Values beyond the range are refused, never wrapped.
  bool fits = true;
  long long value = 0;
  // The parser stores non-negative whole numbers as unsigned, and those above LLONG_MAX would turn
  // negative in a long long, so they are ruled out first. 4294967296 passes this test, keeps its
  // value and then fails against range.max.
  if (v.is_number_unsigned()) {
    unsigned long long u = v.get<unsigned long long>();
    fits = u <= static_cast<unsigned long long>(LLONG_MAX);
    value = static_cast<long long>(u);
  } else {
    value = v.get<long long>();
  }
  fits = fits && value >= range.min && value <= range.max;
  if (!fits) {
    WrongAt(path, IntExpected(range), &v);
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool DataReader::NodeBool(const json& v, const std::string& path, bool& out) {
  if (!v.is_boolean()) {
    WrongAt(path, "true or false", &v);
    return false;
  }
  out = v.get<bool>();
  return true;
}

bool DataReader::NodeString(const json& v, const std::string& path, std::string& out) {
  if (!v.is_string()) {
    WrongAt(path, "a text", &v);
    return false;
  }
  out = v.get<std::string>();
  return true;
}

bool DataReader::NodeVec(const json& v, const std::string& path, float* out, size_t n, FloatRange each) {
  if (!v.is_array() || v.size() != n) {
    WrongAt(path, n == 3 ? "an array of three numbers" : "an array of two numbers", &v);
    return false;
  }
  // Components are gathered here first, so a bad third one leaves out untouched. The buffer limits
  // n to 3.
  float tmp[3] = {};
  for (size_t i = 0; i < n; ++i)
    if (!NodeFloat(v[i], path + "[" + std::to_string(i) + "]", tmp[i], each)) return false;
  for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
  return true;
}

bool DataReader::NodeColor(const json& v, const std::string& path, Color& out) {
  std::optional<Color> c;
  if (v.is_string()) c = Color::FromHex(v.get<std::string>());
  // [r, g, b] or [r, g, b, a], each from 0 to 1: for colours between the 256 steps of the hexadecimal form.
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so three channels give an opaque colour.
    float ch[4] = {0, 0, 0, 1};
    bool ok = true;
    for (size_t i = 0; i < v.size() && ok; ++i) {
      // The type is tested before get, which throws on a value that is no number. The first bad
      // channel ends the loop and leaves c empty, so the whole colour is refused.
      ok = v[i].is_number() && v[i].get<double>() >= 0 && v[i].get<double>() <= 1;
      if (ok) ch[i] = v[i].get<float>();
    }
    if (ok) c = Color(ch[0], ch[1], ch[2], ch[3]);
  }
  if (!c) {
    // The hint follows the form the author of the data tried: an array is told about channels,
    // anything else about hexadecimal text.
    WrongAt(path,
            v.is_array() ? "a colour written [r, g, b] or [r, g, b, a], each from 0 to 1"
                         : "a colour written \"#rrggbb\" or \"#rrggbbaa\"",
            &v);
    return false;
  }
  out = *c;
  return true;
}

bool DataReader::Read(std::string_view field, float& out, FloatRange range) {
  const json* f = Field(field);
  // An absent field returns false without a problem, while a present but wrong one also returns
  // false after NodeFloat has recorded it. Callers who must tell the two apart can use Has.
  return f && NodeFloat(*f, FullName(field), out, range);
}

bool DataReader::Read(std::string_view field, int& out, IntRange range) {
  const json* f = Field(field);
  return f && NodeInt(*f, FullName(field), out, range);
}

bool DataReader::Read(std::string_view field, bool& out) {
  const json* f = Field(field);
  return f && NodeBool(*f, FullName(field), out);
}

bool DataReader::Read(std::string_view field, std::string& out) {
  const json* f = Field(field);
  return f && NodeString(*f, FullName(field), out);
}

bool DataReader::Read(std::string_view field, Vec3& out, FloatRange each) {
  const json* f = Field(field);
  if (!f) return false;
  float v[3];
  if (!NodeVec(*f, FullName(field), v, 3, each)) return false;
  out = Vec3(v[0], v[1], v[2]);
  return true;
}

bool DataReader::Read(std::string_view field, std::optional<Vec3>& out, FloatRange each) {
  // The starting value never reaches out by itself: if the read fails, an empty optional stays
  // empty and a filled one keeps its vector.
  Vec3 v = out.value_or(Vec3());
  if (!Read(field, v, each)) return false;
  out = v;
  return true;
}

bool DataReader::Read(std::string_view field, Vec2& out, FloatRange each) {
  const json* f = Field(field);
  if (!f) return false;
  float v[2];
  if (!NodeVec(*f, FullName(field), v, 2, each)) return false;
  out = Vec2(v[0], v[1]);
  return true;
}

bool DataReader::Read(std::string_view field, Color& out) {
  const json* f = Field(field);
  return f && NodeColor(*f, FullName(field), out);
}

bool DataReader::Read(std::string_view field, std::vector<std::string>& out, size_t maxItems) {
  const json* f = Field(field);
  if (!f) return false;
  std::string expected = "an array of at most " + std::to_string(maxItems) + " texts";
  if (!f->is_array() || f->size() > maxItems) {
    WrongAt(FullName(field), expected, f);
    return false;
  }
  // Collected aside, so that one item of the wrong type leaves the caller's list as it was.
  std::vector<std::string> items;
  for (const json& e : *f) {
    if (!e.is_string()) {
      WrongAt(FullName(field), expected, &e);
      return false;
    }
    items.push_back(e.get<std::string>());
  }
  out = std::move(items);
  return true;
}

std::vector<std::string> DataReader::FieldNames() const {
  std::vector<std::string> names;
  // The JSON library keeps object members sorted by key, which gives the name order; the order in
  // the file is lost.
  if (node_ && node_->is_object())
    for (auto it = node_->begin(); it != node_->end(); ++it) names.push_back(it.key());
  return names;
}

bool DataReader::ReadChoice(std::string_view field, std::string& out,
                            std::initializer_list<std::string_view> choices) {
  // The span only borrows the list's array, which outlives this call.
  return ReadChoice(field, out, std::span<const std::string_view>(choices.begin(), choices.size()));
}

bool DataReader::ReadChoice(std::string_view field, std::string& out,
                            std::span<const std::string_view> choices) {
  std::string v;
  // When this fails, an absent field has stayed silent and a wrong type is already recorded, so
  // nothing more is reported.
  if (!Read(field, v)) return false;
  for (std::string_view c : choices)
    if (v == c) {
      out = v;
      return true;
    }
  std::string expected;
  for (std::string_view c : choices) {
    // Joins the choices into a readable list: low, mid and high become "low", "mid" or "high",
    // each in quotes.
    if (!expected.empty()) expected += c == choices.back() ? " or " : ", ";
    expected += "\"" + std::string(c) + "\"";
  }
  WrongAt(FullName(field), expected, Field(field));
  return false;
}

// The Value functions check the node itself, so messages carry prefix_ unchanged. A reader that
// Members made for "gap" inside "styles" reports "styles.gap".
bool DataReader::Value(float& out, FloatRange range) {
  return node_ && NodeFloat(*node_, prefix_, out, range);
}
bool DataReader::Value(int& out, IntRange range) {
  return node_ && NodeInt(*node_, prefix_, out, range);
}
bool DataReader::Value(bool& out) {
  return node_ && NodeBool(*node_, prefix_, out);
}
bool DataReader::Value(std::string& out) {
  return node_ && NodeString(*node_, prefix_, out);
}
bool DataReader::Value(Vec3& out, FloatRange each) {
  float v[3];
  if (!node_ || !NodeVec(*node_, prefix_, v, 3, each)) return false;
  out = Vec3(v[0], v[1], v[2]);
  return true;
}
bool DataReader::Value(Vec2& out, FloatRange each) {
  float v[2];
  if (!node_ || !NodeVec(*node_, prefix_, v, 2, each)) return false;
  out = Vec2(v[0], v[1]);
  return true;
}
bool DataReader::Value(Color& out) {
  return node_ && NodeColor(*node_, prefix_, out);
}

void DataReader::Object(std::string_view field, const std::function<void(DataReader&)>& visit) {
  const json* f = Field(field);
  if (!f) return;
  if (!f->is_object()) return WrongAt(FullName(field), "an object", f);
  // The child lives only for the visit, but its problems go into the shared list and so count in
  // this reader's Ok.
  DataReader child(shared_, f, FullName(field));
  visit(child);
}

// Returns false if the array is absent or refused as a whole, and then visit has not been called.
// List relies on this to keep the caller's old items.
bool DataReader::ListImpl(std::string_view field, const std::function<void(DataReader&)>& visit,
                          size_t maxItems) {
  const json* f = Field(field);
  if (!f) return false;
  if (!f->is_array()) {
    WrongAt(FullName(field), "an array", f);
    return false;
  }
  if (f->size() > maxItems) {
    WrongAt(FullName(field), "an array of at most " + std::to_string(maxItems) + " items", f);
    return false;
  }
  for (size_t i = 0; i < f->size(); ++i) {
    std::string name = FullName(field) + "[" + std::to_string(i) + "]";
    const json& e = (*f)[i];
    if (!e.is_object()) {
      // A bad element costs only itself: the rest are visited and the result is still true. Names
      // use the position in the file, so after skipping element 1, element 2 is still reported as
      // [2] although it is the second one visited.
      Report(file_ + ": field \"" + name + "\" must be an object (" + Found(e) + "); skipping it");
      continue;
    }
    DataReader child(shared_, &e, name);
    visit(child);
  }
  return true;
}

bool DataReader::Members(std::string_view field,
                         const std::function<void(const std::string&, DataReader&)>& visit, size_t maxItems) {
  const json* f = Field(field);
  if (!f) return false;
  if (!f->is_object()) {
    WrongAt(FullName(field), "an object", f);
    return false;
  }
  if (f->size() > maxItems) {
    WrongAt(FullName(field), "an object of at most " + std::to_string(maxItems) + " members", f);
    return false;
  }
  for (auto it = f->begin(); it != f->end(); ++it) {
    // Values of any type are passed on, unlike in ListImpl; the visitor picks Value for a plain
    // one or Read for an object, and the type is checked there.
    DataReader child(shared_, &it.value(), FullName(field) + "." + it.key());
    visit(it.key(), child);
  }
  return true;
}

}  // namespace ff
