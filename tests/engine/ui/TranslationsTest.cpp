#include "engine/ui/Translations.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace ff {
namespace {

const char* kTable = R"({"language": "de", "name": "Deutsch", "texts": {
  "Play": "Spielen", "Level {0}": "Level {0}", "Hits {0}/{1}": "{1} Treffer, davon {0}",
  "Next reward in {0}": "Nächste Belohnung in {0}", "Not a text": 3}})";

TEST(Translations, TextsAndTextsWithNumbersAreShownInTheLanguageAndMissingOnesInTheSource) {
  std::string error;
  Translations t = Translations::Parse(kTable, "de.json", &error);
  EXPECT_NE(error.find("Not a text"), std::string::npos) << error;
  EXPECT_EQ(t.Code(), "de");
  EXPECT_EQ(t.Name(), "Deutsch");
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Play", "Spielen"},
      {"Level 12", "Level 12"},
      {"Hits 2/3", "3 Treffer, davon 2"},                            // the translation orders the numbers
      {"Next reward in 02:15:09", "Nächste Belohnung in 02:15:09"},  // a duration is one number
      {"", ""},
      {"1234", "1234"},  // nothing to translate: not reported
      {"\u25B6", "\u25B6"},
      {"Quit", "Quit"},  // missing: shown in the source language and reported
      {"Level 3 of 9", "Level 3 of 9"},
  };
  LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(t.Translate(c.text), c.shown) << c.text;
  t.Translate("Quit");
  EXPECT_EQ(t.Missing(), (std::set<std::string>{"Quit", "Level {0} of {1}"}));
  int reports = 0;
  for (const std::string& line : log.Lines())
    reports += line.find("Translation missing (de)") != std::string::npos;
  EXPECT_EQ(reports, 2);  // once per text
  EXPECT_TRUE(t.Has("Level 7"));
  EXPECT_FALSE(t.Has("Quit"));
}

TEST(Translations, TheCurrentTableChangesWhatLabelsShowAndItsGeneration) {
  auto table = std::make_shared<const Translations>(Translations::Parse(kTable, "de.json"));
  const unsigned before = Translations::Generation();
  Translations::SetCurrent(table);
  EXPECT_NE(Translations::Generation(), before);
  EXPECT_EQ(Translations::Shown("Play"), "Spielen");
  Translations::SetCurrent(nullptr);
  EXPECT_EQ(Translations::Shown("Play"), "Play");
}

}  // namespace
}  // namespace ff
