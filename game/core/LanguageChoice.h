#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;

// The settings panel's language switch: each press stores the next choice (Auto, then each language by its
// own name) and shows it; the screens change at the next scene load.
class LanguageChoice : public Component {
  FF_COMPONENT(LanguageChoice)
 public:
  struct Choice {
    std::string code;  // the stored value: "auto" or a language's code
    std::string name;  // shown as it is: the language's own name ("auto" is shown through the table)
  };
  LanguageChoice();

  std::vector<Choice> choices;
  Ref<Label> caption;
  std::string autoCaption = "Auto";

  // Stores the choice after the stored one (the first after the last, or after one the list lacks).
  void Next();
  // Shows the stored choice on the caption.
  void Show();

 protected:
  void OnStarted() override { Show(); }
};

}  // namespace ff
