/*
 * Steps through the language choices by looking up the stored code, storing the one after it and
 * showing the result; the store alone holds the current choice.
 */
#include "game/core/LanguageChoice.h"

#include "engine/ui/Label.h"
#include "engine/ui/Translations.h"
#include "game/core/GlobalData.h"

namespace ff {

LanguageChoice::LanguageChoice() {
  RegisterOperation("Next", [this] { Next(); });
}

void LanguageChoice::Next() {
  if (choices.empty()) return;
  const std::string stored = GlobalData::language;
  // Stays 0 for an unknown code; with three choices, the last gives (2 + 1) % 3 = 0.
  size_t next = 0;
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].code == stored) next = (i + 1) % choices.size();
  GlobalData::language = choices[next].code;
  Show();
}

void LanguageChoice::Show() {
  if (!caption) return;
  const std::string stored = GlobalData::language;
  std::string shown = Translations::Shown(autoCaption);
  for (const Choice& c : choices)
    if (c.code == stored && c.code != "auto") shown = c.name;
  // A language's own name reads the same in every language.
  caption->translate = false;
  caption->SetText(shown);
}

}  // namespace ff
