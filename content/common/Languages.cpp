/*
 * Finds which languages the content offers and chooses the one the labels show. The codes come
 * from languages.json, are checked, and then name the table files, which are loaded on demand and
 * kept. ApplyStored resolves the stored setting to a code first and then installs that code's
 * table. An empty list leaves English as the result.
 */
#include "content/common/Languages.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "content/common/ContentData.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/ui/Translations.h"
#include "game/core/GlobalData.h"

namespace ff {
namespace {

constexpr size_t kMaxLanguages = 64;

// A language code is letters only: it names a file of the lang/ folder and nothing else.
bool IsCode(const std::string& code) {
  // The code becomes part of a file path, so "../x" must fail here, as do "pt-br" and "DE".
  if (code.empty() || code.size() > 8) return false;
  for (char c : code)
    if (c < 'a' || c > 'z') return false;
  return true;
}

std::vector<std::string> ListedCodes() {
  std::vector<std::string> codes;
  DataReader r = DataReader::FromFile(ContentData::Path("lang/languages.json"), "lang/languages.json");
  r.Read("languages", codes, kMaxLanguages);
  std::vector<std::string> valid;
  for (const std::string& c : codes)
    if (IsCode(c))
      valid.push_back(c);
    else
      Log::Error("lang/languages.json: \"" + c + "\" is no language code (lower-case letters)");
  return valid;
}

// Tables read once per run and content folder.
std::shared_ptr<const Translations> Table(const std::string& code) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const Translations>> tables;
  std::lock_guard hold(lock);
  std::string path = ContentData::Path("lang/" + code + ".json");
  // The full path is the key, so another content folder gets its own tables. Whatever Load
  // returned is kept, so a file edited later is not read again in this run.
  auto& t = tables[path];
  if (!t) t = std::make_shared<const Translations>(Translations::Load(path));
  return t;
}

}  // namespace

std::vector<Languages::Language> Languages::List() {
  std::vector<Language> out;
  for (const std::string& code : ListedCodes()) {
    std::shared_ptr<const Translations> t = Table(code);
    // Also stops a table copied under another name from being offered as that language.
    if (t->Code() != code) {
      Log::Error("lang/" + code + ".json: its \"language\" must be \"" + code +
                 "\"; the language is left out");
      continue;
    }
    out.push_back({code, t->Name().empty() ? code : t->Name(), t->RightToLeft()});
  }
  return out;
}

std::string Languages::Resolve(const std::string& setting) {
  const std::vector<std::string> codes = ListedCodes();
  auto listed = [&](const std::string& c) {
    for (const std::string& l : codes)
      if (l == c) return true;
    return false;
  };
  if (setting != "auto" && listed(setting)) return setting;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(variable);
    if (!v || !*v) continue;
    std::string locale(v);
    std::string code = locale.substr(0, locale.find_first_of("_.@"));
    // The first variable that is set decides: with LC_ALL "fr_FR" and no French listed the answer
    // is English, even if LANG names a listed language.
    return listed(code) ? code : kSource;
  }
  return kSource;
}

std::string Languages::ApplyStored() {
  std::string code = Resolve(GlobalData::language);
  Translations::SetCurrent(code == kSource ? nullptr : Table(code));
  return code;
}

}  // namespace ff
