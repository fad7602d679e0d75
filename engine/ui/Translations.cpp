/*
 * Looks up the translated form of texts in a table read from a file. One table at a time is
 * current for the whole program, and a generation counter tells callers when it was replaced. A
 * text is looked up as it stands, then with its numbers turned into placeholders, so one entry
 * serves all counts. What is not found is shown unchanged and, if it has letters, remembered and
 * logged once.
 */
#include "engine/ui/Translations.h"

#include <atomic>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/ui/UnicodeText.h"

namespace ff {
namespace {

// Guards `current`; the generation is atomic and can be read without it.
std::mutex currentLock;
std::shared_ptr<const Translations> current;
std::atomic<unsigned> generation{0};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A text that has no letters (a number, a symbol, an arrow) needs no translation; the names of its
// placeholders ("+${fare}") are no letters of it.
bool HasLetters(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // A brace that is never closed falls through and is decoded as an ordinary character.
    if (text[i] == '{')
      if (size_t close = text.find('}', i); close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
    UnicodeText::Script s = UnicodeText::ScriptOf(UnicodeText::Decode(text, i));
    if (s != UnicodeText::Script::Common && s != UnicodeText::Script::Inherited &&
        s != UnicodeText::Script::Emoji && s != UnicodeText::Script::Other)
      return true;
  }
  return false;
}

}  // namespace

Translations Translations::Load(const std::string& path, std::string* error) {
  std::string why;
  std::optional<std::string> text = DataReader::FileText(path, &why);
  if (!text) {
    if (error) *error = why;
    Log::Error(why);
    // An empty table finds no text, so the source texts are shown.
    return {};
  }
  // Without a slash find_last_of gives npos, and adding 1 wraps to 0: the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return Parse(*text, name, error);
}

Translations Translations::Parse(std::string_view text, const std::string& fileName, std::string* error) {
  Translations t;
  DataReader r = DataReader::FromText(text, fileName);
  r.Read("language", t.code_);
  r.Read("name", t.name_);
  r.Read("rightToLeft", t.rightToLeft_);
  r.Members(
      "texts",
      [&](const std::string& source, DataReader& e) {
        std::string shown;
        if (e.Value(shown)) t.texts_[source] = shown;
      },
      kMaxTexts);
  // Problems do not stop the parse: the entries that could be read are kept, and the caller gets
  // the rest as one message, empty if there were none.
  if (error) {
    error->clear();
    for (const std::string& p : r.Problems()) *error += (error->empty() ? "" : "; ") + p;
  }
  return t;
}

std::shared_ptr<const Translations> Translations::Current() {
  std::lock_guard hold(currentLock);
  return current;
}

void Translations::SetCurrent(std::shared_ptr<const Translations> table) {
  std::lock_guard hold(currentLock);
  // Setting the same table again leaves the generation alone.
  if (table == current) return;
  current = std::move(table);
  ++generation;
}

unsigned Translations::Generation() {
  return generation.load();
}

std::string Translations::Shown(std::string_view text) {
  // This copy of the pointer keeps the table alive if another thread replaces it meanwhile.
  std::shared_ptr<const Translations> table = Current();
  return table ? table->Translate(text) : std::string(text);
}

std::string Translations::Filled(std::string_view format,
                                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
  // Translated before filling, so the table's key is the format with its placeholders. A
  // placeholder not among the values stays as written, braces included.
  const std::string shown = Shown(format);
  // One pass, so a value with braces in it (a path) stays as it is.
  std::string out;
  for (size_t i = 0; i < shown.size();) {
    size_t close = shown[i] == '{' ? shown.find('}', i) : std::string::npos;
    if (close != std::string::npos) {
      std::string_view name(shown.data() + i + 1, close - i - 1);
      const std::pair<std::string_view, std::string>* value = nullptr;
      for (const auto& v : values)
        if (v.first == name) value = &v;
      if (value) {
        out += value->second;
        i = close + 1;
        continue;
      }
    }
    out += shown[i++];
  }
  return out;
}

// "Wave 3 of 10" becomes "Wave {0} of {1}" with the numbers "3" and "10". A sign stays in the
// text: "-5" gives "-{0}".
std::string Translations::Pattern(std::string_view text, std::vector<std::string>* numbers) {
  std::string out;
  int n = 0;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      out += text[i++];
      continue;
    }
    size_t end = i;
    // Separators count as part of a number only between digits: "1,234.5" and "02:15" are one number each.
    while (end < text.size() &&
           (IsDigit(text[end]) || ((text[end] == '.' || text[end] == ',' || text[end] == ':') &&
                                   end + 1 < text.size() && IsDigit(text[end + 1]) && end > i)))
      ++end;
    if (numbers) numbers->emplace_back(text.substr(i, end - i));
    out += "{" + std::to_string(n++) + "}";
    i = end;
  }
  return out;
}

bool Translations::Has(std::string_view text) const {
  return texts_.find(text) != texts_.end() || texts_.find(Pattern(text)) != texts_.end();
}

std::string Translations::Translate(std::string_view text) const {
  if (text.empty()) return {};
  if (auto it = texts_.find(text); it != texts_.end()) return it->second;
  std::vector<std::string> numbers;
  std::string pattern = Pattern(text, &numbers);
  if (!numbers.empty())
    if (auto it = texts_.find(pattern); it != texts_.end()) {
      // The numbers go where the translation's placeholders are, in the order the translation gives.
      const std::string& shown = it->second;
      std::string out;
      for (size_t i = 0; i < shown.size();) {
        size_t close = shown[i] == '{' ? shown.find('}', i) : std::string::npos;
        // Takes one to three characters between the braces, so "{}" is plain text and stoul cannot
        // overflow.
        if (close != std::string::npos && close > i + 1 && close - i <= 4) {
          std::string_view index(shown.data() + i + 1, close - i - 1);
          bool digits = true;
          for (char c : index) digits = digits && IsDigit(c);
          // A name that is no number gets an index past the end, so the test below fails and its
          // brace is copied as text.
          size_t k = digits ? size_t(std::stoul(std::string(index))) : numbers.size();
          if (k < numbers.size()) {
            out += numbers[k];
            i = close + 1;
            continue;
          }
        }
        out += shown[i++];
      }
      return out;
    }
  if (HasLetters(pattern)) {
    std::lock_guard hold(missing_->lock);
    // Kept by pattern, so "3 coins" and "5 coins" give one warning, for "{0} coins".
    if (missing_->texts.insert(pattern).second)
      Log::Warning("Translation missing (" + code_ + "): \"" + pattern + "\" is shown in English");
  }
  return std::string(text);
}

std::set<std::string> Translations::Missing() const {
  std::lock_guard hold(missing_->lock);
  return missing_->texts;
}

}  // namespace ff
