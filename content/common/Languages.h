#pragma once
#include <string>
#include <vector>

namespace ff {

// The languages of the screens: one table per language in the content's lang/ folder (lang/es.json ...),
// listed in lang/languages.json in the order the settings offer them. English is the source language: its
// table lists every text as it is, so nothing is translated when it is chosen.
class Languages {
 public:
  struct Language {
    std::string code, name;
    bool rightToLeft = false;
  };
  static constexpr const char* kSource = "en";

  // The languages listed, with each table's own name; a listed language whose table does not read is left
  // out with a message.
  static std::vector<Language> List();
  // The language a setting means: a listed code as it is; "auto" (or anything unknown) the system's locale
  // (LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8" is "de") when it is listed, else English.
  static std::string Resolve(const std::string& setting);
  // Makes the stored setting's language the one labels show (from the next layout on); returns its code.
  static std::string ApplyStored();
};

}  // namespace ff
