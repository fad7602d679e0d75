#pragma once
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ff {

// One language's table of the texts shown on screen, read from a content file through the data reader:
//
//   {"language": "es", "name": "Español", "rightToLeft": false,
//    "texts": {"Level Complete!": "¡Nivel completado!", "Level {0}": "Nivel {0}", ...}}
//
// Keys are the source language's texts exactly as the screens and data give them. A text with numbers in
// it is looked up with each number written {0}, {1} ... (in order), and the numbers go back where the
// translation puts them. A text the table lacks is shown as it is (the source language) and remembered, so a
// check can list what is missing. Labels show their text through the current table; with none (the source
// language) texts are shown as they are.
class Translations {
 public:
  static constexpr size_t kMaxTexts = 4096;

  // Reads a table; a problem with a field is logged and leaves that entry out; *error (when given) gets the
  // file's problems.
  static Translations Load(const std::string& path, std::string* error = nullptr);
  static Translations Parse(std::string_view text, const std::string& fileName, std::string* error = nullptr);

  // The table labels show their text through; nullptr: the source language.
  static std::shared_ptr<const Translations> Current();
  static void SetCurrent(std::shared_ptr<const Translations> table);
  // Changes whenever the current table does, so what was laid out in another language is laid out again.
  static unsigned Generation();
  // The current table's translation of text (text itself in the source language).
  static std::string Shown(std::string_view text);
  // A message put together from a template and values: the template is shown through the current table, then
  // each "{name}" in it is replaced by its value (values are put in as they are; one that is a text of its
  // own is given shown already). The result is what the screen shows, so its label has translate off.
  static std::string Filled(std::string_view format,
                            std::initializer_list<std::pair<std::string_view, std::string>> values);

  const std::string& Code() const { return code_; }
  const std::string& Name() const { return name_; }
  bool RightToLeft() const { return rightToLeft_; }
  const std::map<std::string, std::string, std::less<>>& Texts() const { return texts_; }

  // The translation of text, or text itself when the table has none (remembered in Missing()).
  std::string Translate(std::string_view text) const;
  // Whether the table has text, as is or with its numbers as placeholders.
  bool Has(std::string_view text) const;
  // The texts asked for that the table lacks, with numbers as placeholders.
  std::set<std::string> Missing() const;
  // text with each number (a run of digits, with the separators inside it) written {0}, {1} ...
  static std::string Pattern(std::string_view text, std::vector<std::string>* numbers = nullptr);

 private:
  std::string code_, name_;
  bool rightToLeft_ = false;
  std::map<std::string, std::string, std::less<>> texts_;
  struct MissingTexts {
    std::mutex lock;
    std::set<std::string> texts;
  };
  std::shared_ptr<MissingTexts> missing_ = std::make_shared<MissingTexts>();
};

}  // namespace ff
