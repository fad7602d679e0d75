/*
 * Checks the shipped translation tables against the source language, then how a language setting
 * is resolved and applied. The table test compares texts in both directions, so neither a missing
 * nor a leftover text passes. The other tests change state shared by the whole process, namely
 * environment variables, stored preferences and the current translation table, and so set what
 * they need before each call.
 */
#include "content/common/Languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/common/ContentData.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Translations.h"
#include "game/core/GlobalData.h"

namespace ff {
namespace {

// A multiset ignores order but keeps count: "{a} of {b}" matches "{b}: {a}", while a text that
// uses {a} twice does not match one that uses it once.
std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> out;
  static const std::regex placeholder(R"(\{\w+\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
       ++it)
    out.insert(it->str());
  return out;
}

// Every language's table has every text of the source language's, with the same placeholders, and nothing
// else; the source language's table shows each text as it is.
TEST(Languages, EveryTableTranslatesEveryTextOfTheSourceLanguage) {
  std::string error;
  const Translations source = Translations::Load(ContentData::Path("lang/en.json"), &error);
  ASSERT_EQ(error, "");
  ASSERT_GT(source.Texts().size(), 100u);
  for (const auto& [text, shown] : source.Texts()) EXPECT_EQ(text, shown);
  std::vector<Languages::Language> listed = Languages::List();
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed.front().code, Languages::kSource);
  for (const Languages::Language& l : listed) {
    SCOPED_TRACE(l.code);
    const Translations t = Translations::Load(ContentData::Path("lang/" + l.code + ".json"), &error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(l.name.empty());
    EXPECT_EQ(l.rightToLeft, l.code == "ar");
    for (const auto& [text, shown] : source.Texts()) {
      auto it = t.Texts().find(text);
      if (it == t.Texts().end()) {
        ADD_FAILURE() << "no translation of \"" << text << "\"";
        // There is no entry to look into, so the checks below are skipped and the remaining texts
        // are still reported.
        continue;
      }
      EXPECT_FALSE(it->second.empty()) << text;
      EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << text << " -> " << it->second;
    }
    for (const auto& [text, shown] : t.Texts())
      EXPECT_TRUE(source.Texts().contains(text)) << "\"" << text << "\" is no text of the source language";
  }
}

TEST(Languages, ASettingMeansItsLanguageAndAutoTheSystemsWhenTheGameHasIt) {
  // LC_ALL wins over LANG, and only the language part of a locale counts, so "ja_JP.UTF-8" gives
  // "ja". A system language without a table gives "en". A setting that names no listed language
  // acts like "auto": "klingon" with a Spanish LANG gives "es".
  struct Case {
    const char* setting;
    std::optional<std::string> lcAll, lang;
    const char* code;
  } cases[] = {
      {"de", std::nullopt, std::nullopt, "de"},
      {"auto", std::nullopt, "ja_JP.UTF-8", "ja"},
      {"auto", "ar_EG.UTF-8", "de_DE.UTF-8", "ar"},
      {"auto", std::nullopt, "pt_BR.UTF-8", "en"},
      {"auto", std::nullopt, "C", "en"},
      {"auto", std::nullopt, std::nullopt, "en"},
      {"klingon", std::nullopt, "es_ES@euro", "es"},
      {"../../etc", std::nullopt, std::nullopt, "en"},
  };
  for (const Case& c : cases) {
    // LC_MESSAGES ranks between LC_ALL and LANG, so a value from the machine running the test
    // would hide the LANG of a case.
    SCOPED_TRACE(c.setting);
    ::unsetenv("LC_MESSAGES");
    if (c.lcAll)
      ::setenv("LC_ALL", c.lcAll->c_str(), 1);
    else
      ::unsetenv("LC_ALL");
    if (c.lang)
      ::setenv("LANG", c.lang->c_str(), 1);
    else
      ::unsetenv("LANG");
    EXPECT_EQ(Languages::Resolve(c.setting), c.code);
  }
  ::unsetenv("LC_ALL");
  ::unsetenv("LANG");
}

TEST(Languages, TheStoredLanguageBecomesTheOneLabelsShowAndEnglishShowsTextsAsTheyAre) {
  Prefs::UseInMemory();
  GlobalData::language = "ja";
  EXPECT_EQ(Languages::ApplyStored(), "ja");
  ASSERT_NE(Translations::Current(), nullptr);
  EXPECT_EQ(Translations::Shown("Level 12"), "レベル 12");
  GlobalData::language = "en";
  EXPECT_EQ(Languages::ApplyStored(), "en");
  // The source language needs no table, so none is current and a text is shown as it was given.
  EXPECT_EQ(Translations::Current(), nullptr);
  EXPECT_EQ(Translations::Shown("Level 12"), "Level 12");
  Prefs::Use(nullptr);
}

}  // namespace
}  // namespace ff
