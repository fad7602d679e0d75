/*
 * Drives an InputField through the UI as a player would: tap to focus, type, erase and submit. The
 * fixture joins a field to a text label and a placeholder label and records the text passed on
 * when an edit ends. The tests then compare the field's text, the labels and that record, mainly
 * to see that an edit ends once, however it ends.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

using namespace ff;

namespace {

class InputFieldTest : public test::UiFixture {
 protected:
  InputFieldTest() {
    auto* g = Element("Name", 960, 300, 600, 100);
    g->Add<Image>();
    field = g->Add<InputField>();
    text = Element("Text", 0, 0, 10, 10, &g->transform())->Add<Label>();
    hint = Element("Hint", 0, 0, 10, 10, &g->transform())->Add<Label>();
    field->textLabel = text;
    field->placeholderLabel = hint;
    field->placeholder = "Enter name";
    field->boundEndEdit.push_back([this](const std::string& t) { ended.push_back(t); });
    // Set after both labels are attached, so that the empty field shows its placeholder from the
    // start.
    field->SetText("");
  }
  // The engine ends the edit when it tears down, after this fixture's members are gone.
  ~InputFieldTest() override { field->boundEndEdit.clear(); }
  InputField* field;
  Label* text;
  Label* hint;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TapFocusesTypingFillsAndSubmitEndsTheEditOnce) {
  EXPECT_TRUE(hint->gameObject().IsActive());
  EXPECT_EQ(hint->text, "Enter name");
  ui.TypeText("ignored");  // nothing focused
  EXPECT_EQ(field->Text(), "");

  ui.Tap({960, 300});
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(ui.WantsTextInput());
  ui.TypeText("Rex");
  ui.TypeText("\n\t");  // control characters are dropped
  EXPECT_EQ(field->Text(), "Rex");
  EXPECT_EQ(text->text, "Rex");
  EXPECT_FALSE(hint->gameObject().IsActive());
  ui.Submit();
  // The first Submit took the focus away, so this one must not report the text again.
  ui.Submit();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Rex"}));

  // What the player types is shown as typed, tags included.
  field->Focus();
  // Focusing again keeps "Rex" and typing adds to it. PlainText would lose the tag if the label
  // treated it as a colour.
  ui.TypeText("<#ff0000>");
  EXPECT_EQ(text->PlainText(), "Rex<#ff0000>");
}

TEST_F(InputFieldTest, TapElsewhereEndsTheEdit) {
  ui.Tap({960, 300});
  ui.TypeText("Ann");
  // The field covers 660 to 1260 by 250 to 350, so this tap misses it.
  ui.Tap({100, 1000});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Ann"}));
}

TEST_F(InputFieldTest, CharacterLimitAndBackspaceCountCodePoints) {
  field->characterLimit = 4;
  field->Focus();
  ui.TypeText(
      "Z\xC3\xA9"
      "bra!");  // Z, e-acute, b, r, a, !
  // Four characters but five bytes, as the accented letter takes two; a limit counted in bytes
  // would have stopped at "b".
  EXPECT_EQ(field->Text(),
            "Z\xC3\xA9"
            "br");
  ui.Backspace();
  ui.Backspace();
  EXPECT_EQ(field->Text(), "Z\xC3\xA9");
  // One step has to remove both bytes of the accented letter, or a broken sequence would remain.
  ui.Backspace();
  EXPECT_EQ(field->Text(), "Z");
  ui.TypeText("\xC3");  // a cut-off sequence is not text
  EXPECT_EQ(field->Text(), "Z");
  field->SetText("Longer than four");
  EXPECT_EQ(field->Text(), "Long");
}

TEST_F(InputFieldTest, NonInteractableFieldDoesNotFocus) {
  field->interactable = false;
  ui.Tap({960, 300});
  EXPECT_FALSE(field->IsFocused());
  field->interactable = true;
  field->Focus();
  field->gameObject().SetActive(false);  // hiding the field ends its edit
  EXPECT_FALSE(field->IsFocused());
  // Only the edit begun by Focus is recorded; the refused tap never started one.
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(ui.WantsTextInput());
}

}  // namespace
