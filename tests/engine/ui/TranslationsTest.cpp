/*
 * Checks how shown text is looked up in a language table. Numbers in a text are folded into
 * indexed placeholders before the lookup and put back afterwards, and a text without an entry
 * comes back in the source language. The first test asks a parsed table directly; the others
 * install one as the shared current table, which the static Shown and Filled read. Those set it
 * back to null before they end, so that later tests start without a language.
 */
#include "engine/ui/Translations.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace ff {
namespace {

// The 3 is not a string, so parsing has one entry to report while the rest still load. "Hits"
// swaps {0} and {1} to show that numbers go in by index, not by position.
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
  // Has to exist before the first lookup, as missing texts are reported while translating.
  LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(t.Translate(c.text), c.shown) << c.text;
  t.Translate("Quit");
  // A missing text is kept as its template: "Level 3 of 9" becomes "Level {0} of {1}", so the same
  // sentence with other numbers shares the entry.
  EXPECT_EQ(t.Missing(), (std::set<std::string>{"Quit", "Level {0} of {1}"}));
  int reports = 0;
  for (const std::string& line : log.Lines())
    reports += line.find("Translation missing (de)") != std::string::npos;
  EXPECT_EQ(reports, 2);  // once per text
  // Has folds numbers too and finds this through "Level {0}".
  EXPECT_TRUE(t.Has("Level 7"));
  EXPECT_FALSE(t.Has("Quit"));
}

TEST(Translations, TheCurrentTableChangesWhatLabelsShowAndItsGeneration) {
  auto table = std::make_shared<const Translations>(Translations::Parse(kTable, "de.json"));
  // Other tests may have moved the counter already, so just a difference from this value is
  // checked.
  const unsigned before = Translations::Generation();
  Translations::SetCurrent(table);
  EXPECT_NE(Translations::Generation(), before);
  EXPECT_EQ(Translations::Shown("Play"), "Spielen");
  Translations::SetCurrent(nullptr);
  EXPECT_EQ(Translations::Shown("Play"), "Play");
}

// A message made from a template is looked up by its template; its values go in afterwards, as they are.
TEST(Translations, AFilledTemplateIsTranslatedBeforeItsValuesGoIn) {
  auto table = std::make_shared<const Translations>(Translations::Parse(R"({"language": "de", "texts": {
    "Screenshot saved to {path}": "Bildschirmfoto unter {path} gespeichert",
    "Upgrade all stats +{0}  ${price}": "Alle Werte +{0}  ${price}"}})",
                                                                        "de.json"));
  Translations::SetCurrent(table);
  struct Case {
    const char* format;
    std::string value;
    const char* shown;
  } cases[] = {
      {"Screenshot saved to {path}", "/home/p/shot {1}.png",
       "Bildschirmfoto unter /home/p/shot {1}.png gespeichert"},
      {"Upgrade all stats +10  ${price}", "500", "Alle Werte +10  $500"},  // a number of the template stays
      {"+${price}", "25", "+$25"},                                         // nothing to translate
      {"Price {price} of {other}", "9", "Price 9 of {other}"},             // missing: English, values in
  };
  // A value whose name the template lacks is ignored, and {other}, which gets no value, stays as
  // written. The {1} inside the path shows that inserted values are not searched for placeholders.
  for (const Case& c : cases)
    EXPECT_EQ(Translations::Filled(c.format, {{"path", c.value}, {"price", c.value}}), c.shown);
  EXPECT_EQ(table->Missing(), (std::set<std::string>{"Price {price} of {other}"}));
  Translations::SetCurrent(nullptr);
  EXPECT_EQ(Translations::Filled("Screenshot saved to {path}", {{"path", "a.png"}}),
            "Screenshot saved to a.png");
}

}  // namespace
}  // namespace ff
