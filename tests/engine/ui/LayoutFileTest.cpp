/*
 * Checks screens and themes written as JSON: what gets built, where it lands, how its actions
 * reach components, and what an error reports. A layout test passes widget text to a loader that
 * builds under the fixture's canvas, then runs a layout pass before reading rectangles, or binds
 * actions before triggering controls. Fixed rectangles assume the 1920 by 1080 reference screen.
 * The error tests walk tables of bad input and compare the file, place and field carried by the
 * exception. The theme tests need no canvas and work on short texts or a temporary file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace ff {
namespace {

// The expectations below depend on these values: body gives a font size of 40, ink is (38, 50, 56)
// and teal is (38, 166, 154). Both button.dim and button.inset add one field to button, so they
// show that the remaining fields are inherited. Change a value here only together with the tests
// that read it.
const char* kTheme = R"({
  "colors": {"ink": "#263238", "teal": "#26a69a", "white": "#ffffff"},
  "shapes": {"rounded": {"kind": "rounded", "size": 64, "radius": 16}},
  "fonts": {"body": {"size": 40}, "title": {"size": 80, "bold": true}},
  "animations": {"pop": {"kind": "pop", "seconds": 0.2}},
  "styles": {
    "card": {"color": "white", "shape": "rounded", "open": "pop"},
    "button": {"color": "teal", "shape": "rounded", "textColor": "white"},
    "button.dim": {"extends": "button", "alpha": 0.5},
    "button.inset": {"extends": "button", "textInset": 20},
    "field": {"color": "white", "shape": "rounded", "textInset": 24},
    "text": {"font": "body", "textColor": "ink", "wrap": true}
  }
})";

// A component with operations, as the game's controllers have.
class Counter : public Component {
  FF_COMPONENT(Counter)
 public:
  // Layout text reaches this operation as "Counter.Add": the component type, a dot, then the
  // registered name. The lambda holds a bare this, so it must not run after the component is gone.
  Counter() {
    RegisterOperation("Add", [this] { ++count; });
  }
  int count = 0;
};

// GoogleTest builds a new fixture for each test, so ids and bindings made in one test do not reach
// the next.
class LayoutFile : public test::UiFixture {
 protected:
  // Must stay above layout: members are initialised in declaration order, and layout's initialiser
  // reads this pointer.
  std::shared_ptr<const Theme> theme = std::make_shared<const Theme>(Theme::Parse(kTheme, "theme.json"));
  Layout layout{theme};

  // Takes one or more widget objects separated by commas and supplies the enclosing array itself,
  // so callers write no outer brackets. Calls add up: widgets from an earlier call stay findable
  // in the same layout. A LayoutError passes straight through to the test.
  std::vector<GameObject*> Load(const std::string& widgets) {
    return layout.LoadText(R"({"widgets": [)" + widgets + "]}", "screen.json", canvasObject->transform());
  }
  // Runs one frame after the tap, so any work the tap leaves for the next frame is finished before
  // the test looks at the result.
  void Tap(GameObject& o) {
    ui.Tap(ui.CenterOf(o));
    engine.Frame(1.0f / 60);
  }
};

// The rectangles show that a widget's own matching point is placed on its anchor. Card is centred:
// (1920 - 800) / 2 = 560 and (1080 - 400) / 2 = 340. Go hangs from Card's bottom right corner at
// (1360, 740): less the offset of 20 and its own size, that gives (1140, 620). Back fills Card
// with an inset of -10, so it grows by 10 on each side to 820 by 420.
TEST_F(LayoutFile, BuildsTheTreeWithTheThemeStylesAndPlaces) {
  Load(
      R"({"kind": "panel", "name": "Card", "id": "card", "style": "card", "anchor": [0.5, 0.5], "size": [800, 400],
          "children": [
            {"kind": "label", "name": "Title", "id": "title", "style": "text", "text": "Hi", "anchor": [0.5, 0],
             "offset": [0, 20], "size": [600, 100]},
            {"kind": "button", "name": "Go", "style": "button.dim", "text": "Go", "anchor": [1, 1],
             "offset": [-20, -20], "size": [200, 100]},
            {"kind": "image", "name": "Back", "fill": true, "inset": -10}
          ]})");
  ui.LayoutNow();
  GameObject& card = layout.Object("card");
  EXPECT_EQ(card.Path(), "Canvas/Card");
  EXPECT_EQ(ui.ReferenceRectOf(card), Rect(560, 340, 800, 400));
  EXPECT_EQ(ui.ReferenceRectOf(*engine.FindByPath("Canvas/Card/Title")), Rect(660, 360, 600, 100));
  EXPECT_EQ(ui.ReferenceRectOf(*engine.FindByPath("Canvas/Card/Go")), Rect(1140, 620, 200, 100));
  EXPECT_EQ(ui.ReferenceRectOf(*engine.FindByPath("Canvas/Card/Back")), Rect(550, 330, 820, 420));
  // Image, Animator and sprite all come from the style, as the widget itself names no colour,
  // shape or animation.
  EXPECT_EQ(card.Get<Image>()->color, Color::White());
  ASSERT_NE(card.Get<Image>()->sprite, nullptr);
  EXPECT_NE(card.Get<Animator>(), nullptr) << "the style's opening pop";
  Label& title = layout.Get<Label>("title");
  EXPECT_EQ(title.fontSize, 40);
  EXPECT_TRUE(title.wrap);
  EXPECT_EQ(title.color, Color::FromBytes(38, 50, 56));
  // Only the alpha is written in button.dim; the button still needs the parent style's colour and
  // shape.
  Image& go = *engine.FindByPath("Canvas/Card/Go")->Get<Image>();
  EXPECT_FLOAT_EQ(go.color.a, 0.5f) << "an extended style's alpha";
  // A button's caption is a child object named Text, which is why it has a path of its own.
  Label& caption = *engine.FindByPath("Canvas/Card/Go/Text")->Get<Label>();
  EXPECT_FLOAT_EQ(caption.fontSize, 45) << "0.45 of the button's height";
  EXPECT_EQ(caption.color, Color::White());
}

// A backdrop covers the whole screen; what keeps to the safe area moves clear of the insets, as drawn and as
// touched, and a nested element follows its parent's frame.
TEST_F(LayoutFile, SafeAreaWidgetsKeepClearOfTheInsetsAndBackdropsDoNot) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Insets are written in the order left, top, right, bottom, so {120, 0, 0, 40} is 120 on the
  // left and 40 below.
  struct Case {
    const char* name;
    int width, height;
    UISystem::SafeArea insets;  // window pixels
    UISystem::SafeArea expect;  // canvas pixels
  };
  // Window pixels per canvas pixel for this window, taken from a default Canvas. Dividing a window
  // inset by it gives the canvas inset: 47 window pixels become 47 / phone.
  const float phone = Canvas().ScaleFor(844, 390);
  // In the case with insets that are too wide, 1500 + 1500 is more than 1920. A tenth of the
  // width, 192, stays free and the two sides share the rest: (1920 - 192) / 2 = 864 each.
  const Case cases[] = {
      {"none", 1920, 1080, {}, {}},
      {"a notch on the left and a bar below", 1920, 1080, {120, 0, 0, 40}, {120, 0, 0, 40}},
      {"negative and not finite count as none", 1920, 1080, {-50, nan, 0, 0}, {}},
      {"insets wider than the screen leave a tenth of it", 1920, 1080, {1500, 0, 1500, 0}, {864, 0, 864, 0}},
      {"a phone: window pixels on a scaled canvas",
       844,
       390,
       {47, 0, 47, 21},
       {47 / phone, 0, 47 / phone, 21 / phone}},
  };
  // Dim is a backdrop without safeArea holding a button that has it, while Hud has it and its
  // descendants do not. Together they cover the flag on a nested widget and its effect passed down
  // through Corner to Pause.
  Load(R"({"kind": "panel", "name": "Dim", "style": "card", "children": [
            {"kind": "button", "name": "Left", "safeArea": true, "style": "button", "anchor": [0, 1],
             "offset": [50, -50], "size": [190, 190]}
          ]},
          {"kind": "panel", "name": "Hud", "safeArea": true, "children": [
            {"kind": "panel", "name": "Corner", "anchor": [1, 0], "offset": [-40, 40], "size": [300, 100], "children": [
              {"kind": "button", "name": "Pause", "style": "button", "fill": true}
            ]}
          ]})");
  GameObject& dim = *engine.FindByPath("Canvas/Dim");
  GameObject& left = *engine.FindByPath("Canvas/Dim/Left");
  GameObject& pause = *engine.FindByPath("Canvas/Hud/Corner/Pause");
  int clicks = 0;
  // The lambda counts through a reference to the local clicks, so the button must not be clicked
  // after this test returns.
  left.Get<Button>()->boundActions.push_back([&] { ++clicks; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Viewport and insets are both set before the layout pass, since the rectangles below depend
    // on the two together. The same widgets are reused for all cases, which also shows that a
    // change of insets replaces the previous one.
    ui.SetViewport(c.width, c.height);
    ui.SetSafeArea(c.insets);
    ui.LayoutNow();
    const Vec2 size = canvas->Size();
    // The canvas can differ in size from the window, so the backdrop is compared with the canvas
    // size and not with the width and height of the case.
    EXPECT_EQ(ui.ReferenceRectOf(dim), Rect(0, 0, size.x, size.y));
    const Rect l = ui.ReferenceRectOf(left), p = ui.ReferenceRectOf(pause);
    // Offsets count from the inset edge. With 120 on the left and an offset of 50, the button
    // starts at 170; with 40 below, it ends 90 above the canvas bottom.
    EXPECT_NEAR(l.x, c.expect.left + 50, 0.01f);
    EXPECT_NEAR(l.Bottom(), size.y - c.expect.bottom - 50, 0.01f);
    EXPECT_NEAR(p.Right(), size.x - c.expect.right - 40, 0.01f);
    EXPECT_NEAR(p.y, c.expect.top + 40, 0.01f);
    EXPECT_NEAR(p.w, 300, 0.01f);
    // Touches find the control where it is drawn.
    clicks = 0;
    ui.Tap(l.Center());
    EXPECT_EQ(clicks, 1);
    if (c.expect.left > 0) {
      // Without insets the button's bottom left corner would be at (50, size.y - 50), so this
      // point lies one pixel inside that place. With a left inset of 120 the button starts at 170
      // and the tap must miss it, leaving the count at 1.
      ui.Tap({51, size.y - 51});
      EXPECT_EQ(clicks, 1) << "the spot under the inset is the backdrop's";
    }
  }
}

// The closing button lists "close popup" before "Counter.Add", and the count still reaches 2. So
// the remaining actions of a click must run even when an earlier one has deactivated the panel
// that holds the button.
TEST_F(LayoutFile, ButtonActionsCallOperationsAndOpenAndClosePanels) {
  GameObject* host = GameObject::Create("Host");
  Counter* counter = host->Add<Counter>();
  Load(R"({"kind": "button", "name": "Add", "style": "button", "anchor": [0, 0], "offset": [0, 0],
           "size": [200, 100], "onClick": ["Counter.Add", "open popup"]},
          {"kind": "panel", "name": "Popup", "id": "popup", "active": false, "children": [
            {"kind": "button", "name": "Close", "style": "button", "anchor": [1, 1], "offset": [0, 0],
             "size": [200, 100], "onClick": ["close popup", "Counter.Add"]}]})");
  // Called after Host and the widgets exist, because the texts in onClick name a component type
  // and a panel id that have to be found. The popup is inactive at this point and must still be
  // found by its id.
  layout.BindActions();
  GameObject& popup = layout.Object("popup");
  Tap(*engine.FindByPath("Canvas/Add"));
  EXPECT_EQ(counter->count, 1);
  EXPECT_TRUE(popup.IsActive());
  Tap(*engine.FindByPath("Canvas/Popup/Close"));
  EXPECT_EQ(counter->count, 2);
  EXPECT_FALSE(popup.IsActive());
}

// Setting the value from code counts as a change too: SetValue runs the bound operation, once,
// with no drag or tap involved.
TEST_F(LayoutFile, ASliderBoundToAnOperationCallsItOnChange) {
  Counter* counter = GameObject::Create("Host")->Add<Counter>();
  Load(R"({"kind": "slider", "name": "Volume", "id": "volume", "anchor": [0, 0], "size": [400, 40],
           "onChange": ["Counter.Add"]})");
  layout.BindActions();
  layout.Get<Slider>("volume").SetValue(0.5f);
  EXPECT_EQ(counter->count, 1);
}

// With fit, the written height of 10 is only a starting value that the layout pass replaces, while
// the width of 300 stays and decides where lines break.
TEST_F(LayoutFile, AWrappedLabelThatFitsTakesTheHeightOfItsLines) {
  Load(R"({"kind": "label", "name": "Story", "id": "story", "style": "text", "fit": true, "anchor": [0, 0],
           "size": [300, 10], "text": "one two three four five six seven eight nine ten"})");
  ui.LayoutNow();
  Label& story = layout.Get<Label>("story");
  Rect r = ui.ReferenceRectOf(story.gameObject());
  EXPECT_EQ(r.w, 300);
  // A line of this font is 40 * 1.2 = 48 high. The limit of 72 lies between one line and two lines
  // (96), so rounding cannot make a single line pass.
  EXPECT_GT(story.WrappedHeight(), 40 * 1.2f * 1.5f) << "more than one line";
  EXPECT_FLOAT_EQ(r.h, story.WrappedHeight());
}

// A style's text inset keeps a caption and a field's texts off the ends of their picture; without one they
// fill it.
TEST_F(LayoutFile, TextInsetKeepsCaptionsAndFieldTextsOffTheEnds) {
  Load(R"({"kind": "button", "name": "Plain", "style": "button", "text": "Go", "anchor": [0, 0],
           "size": [200, 100]},
          {"kind": "button", "name": "Inset", "style": "button.inset", "text": "Go", "anchor": [0, 0],
           "offset": [0, 200], "size": [200, 100]},
          {"kind": "input", "name": "Name", "style": "field", "placeholder": "Type", "anchor": [0, 0],
           "offset": [0, 400], "size": [300, 100]})");
  ui.LayoutNow();
  // The inset is taken off both ends: 200 - 2 * 20 = 160 for the button and 300 - 2 * 24 = 252 for
  // the field. The field has two texts, Placeholder and Text, which must share the same area.
  const struct {
    const char* path;
    float x, w;
  } cases[] = {{"Canvas/Plain/Text", 0, 200},
               {"Canvas/Inset/Text", 20, 160},
               {"Canvas/Name/Placeholder", 24, 252},
               {"Canvas/Name/Text", 24, 252}};
  for (const auto& c : cases) {
    GameObject* o = engine.FindByPath(c.path);
    // An ASSERT, because the next line dereferences the pointer; the path tells which case failed.
    ASSERT_NE(o, nullptr) << c.path;
    const Rect r = ui.ReferenceRectOf(*o);
    EXPECT_FLOAT_EQ(r.x, c.x) << c.path;
    EXPECT_FLOAT_EQ(r.w, c.w) << c.path;
  }
}

// BindActions runs before the items are made, yet both of them count when clicked, so MakeItem has
// to give each new copy working actions.
TEST_F(LayoutFile, GridItemsAreCopiesWithTheirOwnIdsAndActions) {
  Counter* counter = GameObject::Create("Host")->Add<Counter>();
  Load(R"({"kind": "grid", "name": "Levels", "id": "levels", "anchor": [0, 0], "size": [900, 600],
           "cell": [200, 200], "item": {"kind": "button", "name": "Level", "id": "button", "style": "button",
                                        "text": "1", "size": [200, 200], "onClick": ["Counter.Add"]}})");
  layout.BindActions();
  GameObject& a = layout.MakeItem("levels");
  GameObject& b = layout.MakeItem("levels");
  EXPECT_NE(&a, &b);
  // Both copies carry the id "button", so the lookup is limited to one item. Here the id sits on
  // the item's root, and the search must include that root itself.
  EXPECT_EQ(layout.FindIn(a, "button"), &a);
  EXPECT_EQ(a.transform().Parent(), &layout.Object("levels").transform());
  EXPECT_EQ(a.Get<Image>()->color, Color::FromBytes(38, 166, 154));
  // Click is called directly, so this test needs no layout pass and no position on the screen.
  a.Get<Button>()->Click();
  b.Get<Button>()->Click();
  EXPECT_EQ(counter->count, 2);
}

// Every kind of mistake stops the load with the file, the widget path and the field.
TEST_F(LayoutFile, ErrorsNameTheFileTheWidgetAndTheField) {
  // Gives the type Counter a live component. Without it, the "Counter.Sub" case would fail for a
  // missing component and not for a missing operation.
  GameObject::Create("Host")->Add<Counter>();
  // Place is the path of widget names joined by slashes, such as "A/B", and is empty when the
  // widget has no name to report. Says is a part of the message that must appear. For a duplicate
  // id the blame falls on the second widget, B.
  struct Case {
    const char* what;
    std::string widgets;
    std::string place, field, says;
  } cases[] = {
      {"unknown kind", R"({"kind": "dial", "name": "A"})", "A", "kind", "\"dial\""},
      {"unknown kind: every kind is offered", R"({"kind": "dial", "name": "A"})", "A", "kind",
       "\"panel\", \"image\", \"label\", \"button\", \"slider\", \"input\", \"grid\" or \"view\""},
      {"missing kind", R"({"name": "A"})", "A", "kind",
       "panel, image, label, button, slider, input, grid or view"},
      {"missing name", R"({"kind": "panel"})", "", "name", "widget name"},
      {"unknown style",
       R"({"kind": "panel", "name": "A", "children": [{"kind": "image", "name": "B", "style": "crad"}]})",
       "A/B", "style", "\"crad\""},
      {"unknown field", R"({"kind": "label", "name": "A", "colour": "#ff0000"})", "A", "colour",
       "field of a label"},
      {"field of another kind", R"({"kind": "panel", "name": "A", "onClick": []})", "A", "onClick", "panel"},
      {"wrong type", R"({"kind": "panel", "name": "A", "size": "big"})", "A", "size", "found \"big\""},
      {"out of range", R"({"kind": "panel", "name": "A", "size": [1e9, 10]})", "A", "size", "100000"},
      {"children not a list", R"({"kind": "panel", "name": "A", "children": {}})", "A", "children", "array"},
      {"fill with a size", R"({"kind": "panel", "name": "A", "fill": true, "size": [1, 1]})", "A", "fill",
       "alone"},
      {"duplicate id",
       R"({"kind": "panel", "name": "A", "id": "x"}, {"kind": "panel", "name": "B", "id": "x"})", "B", "id",
       "unique"},
      {"unknown animation", R"({"kind": "panel", "name": "A", "open": "spin"})", "A", "open", "\"spin\""},
      {"bad action", R"({"kind": "button", "name": "A", "onClick": ["Add"]})", "A", "onClick", "\"Add\""},
      {"unknown operation",
       R"({"kind": "panel", "name": "A", "children": [{"kind": "button", "name": "B", "onClick": ["Counter.Sub"]}]})",
       "A/B", "onClick", "\"Counter\" has no operation \"Sub\""},
      {"unknown type", R"({"kind": "button", "name": "A", "onClick": ["Nobody.Add"]})", "A", "onClick",
       "no component of type \"Nobody\""},
      {"unknown panel", R"({"kind": "button", "name": "A", "onClick": ["open nowhere"]})", "A", "onClick",
       "\"nowhere\""},
      {"field written twice", R"({"kind": "panel", "name": "A", "size": [1, 1], "size": [2, 2]})", "", "size",
       "written once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new layout for each case keeps its ids apart from those of the other cases; the theme is
    // shared.
    Layout fresh(theme);
    try {
      fresh.LoadText(R"({"widgets": [)" + c.widgets + "]}", "screen.json", canvasObject->transform());
      // Part of the same attempt, because a mistake may come to light while loading or only when
      // actions are bound. Reaching the line after this one means that neither step threw.
      fresh.BindActions();
      ADD_FAILURE() << "loaded";
    } catch (const LayoutError& e) {
      std::string m = e.what();
      EXPECT_EQ(e.File(), "screen.json") << m;
      EXPECT_EQ(e.Place(), c.place) << m;
      EXPECT_EQ(e.Field(), c.field) << m;
      EXPECT_NE(m.find(c.says), std::string::npos) << m;
      // Starting rfind at position 0 makes it a test for a prefix: it can match only at the very
      // start.
      EXPECT_EQ(m.rfind("screen.json: ", 0), 0u) << m;
    }
  }
}

// A failed load must be undone as a whole, both the objects and the ids, without touching what an
// earlier load put into the same layout. The bad style is on the second child, so a loader that
// builds as it reads would already have made Half and Good.
TEST_F(LayoutFile, AFileThatCannotBeBuiltLeavesNothingBehind) {
  Load(R"({"kind": "panel", "name": "Kept", "id": "kept"})");
  EXPECT_THROW(Load(R"({"kind": "panel", "name": "Half", "id": "half", "children": [
                         {"kind": "label", "name": "Good"}, {"kind": "label", "name": "Bad", "style": "nope"}]})"),
               LayoutError);
  // Lets a frame pass first, so objects whose removal waits for a frame are gone as well.
  engine.Frame(1.0f / 60);
  EXPECT_EQ(engine.FindByPath("Canvas/Half"), nullptr);
  // Find returns null for an unknown id, whereas Object throws, so the absence can be checked here
  // without a catch.
  EXPECT_EQ(layout.Find("half"), nullptr);
  EXPECT_NE(engine.FindByPath("Canvas/Kept"), nullptr) << "what an earlier file built stays";
  EXPECT_EQ(layout.Find("kept"), engine.FindByPath("Canvas/Kept"));
}

// Two different failures need two different messages: the id exists but its object lacks the
// wanted component, or the id itself is unknown.
TEST_F(LayoutFile, CodeBindingsNameTheMissingIdOrComponent) {
  Load(R"({"kind": "panel", "name": "A", "id": "a"})");
  Ref<Label> label;
  try {
    layout.Bind(label, "a");
    ADD_FAILURE() << "bound a panel as a label";
  } catch (const LayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("\"a\" has no Label"), std::string::npos) << e.what();
  }
  try {
    layout.Object("b");
    ADD_FAILURE() << "found an unknown id";
  } catch (const LayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("no widget has the id \"b\""), std::string::npos) << e.what();
  }
}

// Place is the section and the entry joined by a dot, such as "styles.a", and is empty for
// mistakes at the top level. In the circle case a extends b and b extends a, and the error is
// reported on a. "#12345" has five digits where #rrggbb needs six.
TEST(ThemeFile, ErrorsNameTheEntryAndTheField) {
  struct Case {
    const char* what;
    std::string text;
    std::string place, field, says;
  } cases[] = {
      {"not JSON", "{", "", "", "screen"},
      {"no styles", R"({"colors": {}})", "", "styles", "styles"},
      {"unknown section", R"({"colors": {}, "styles": {}, "palette": {}})", "", "palette", "known field"},
      {"bad colour", R"({"colors": {"ink": "#12345"}, "styles": {}})", "colors.ink", "ink", "#rrggbb"},
      {"unknown colour", R"({"colors": {}, "styles": {"a": {"color": "ink"}}})", "styles.a", "color",
       "\"ink\""},
      {"unknown shape kind", R"({"colors": {}, "shapes": {"s": {"kind": "star"}}, "styles": {}})", "shapes.s",
       "kind", "\"rounded\""},
      {"unknown extended style", R"({"colors": {}, "styles": {"a": {"extends": "b"}}})", "styles.a",
       "extends", "\"b\""},
      {"styles in a circle", R"({"colors": {}, "styles": {"a": {"extends": "b"}, "b": {"extends": "a"}}})",
       "styles.a", "extends", "back to this style"},
      {"alpha without colour", R"({"colors": {}, "styles": {"a": {"alpha": 0.5}}})", "styles.a", "alpha",
       "colour"},
      {"unknown style field", R"({"colors": {}, "styles": {"a": {"colour": "ink"}}})", "styles.a", "colour",
       "known field"},
      {"style written twice", R"({"colors": {}, "styles": {"a": {}, "b": {}, "a": {"bold": true}}})", "", "a",
       "written once"},
      {"typeface without families", R"({"colors": {}, "typeface": {"families": []}, "styles": {}})",
       "typeface", "families", "font family"},
      {"typeface weight out of range", R"({"colors": {}, "typeface": {"boldWeight": 1200}, "styles": {}})",
       "typeface", "boldWeight", "100"},
      {"typeface file list not texts",
       R"({"colors": {}, "typeface": {"files": {"bold": [3]}}, "styles": {}})", "typeface", "bold", "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Theme::Parse(c.text, "theme.json");
      ADD_FAILURE() << "parsed";
    } catch (const LayoutError& e) {
      std::string m = e.what();
      EXPECT_EQ(e.File(), "theme.json") << m;
      EXPECT_EQ(e.Place(), c.place) << m;
      EXPECT_EQ(e.Field(), c.field) << m;
      EXPECT_EQ(m.rfind("theme.json", 0), 0u) << m;
    }
  }
}

// A theme without a typeface section equals a default Typeface. With a partial section only the
// written fields change: boldWeight becomes 800 while regularWeight stays at 400.
TEST(ThemeFile, TheTypefaceNamesFamiliesWeightsAndFilesWithDefaultsForWhatItLeavesOut) {
  Theme none = Theme::Parse(R"({"colors": {}, "styles": {}})", "theme.json");
  EXPECT_EQ(none.Typeface(), Typeface{});
  Theme some = Theme::Parse(
      R"({"colors": {}, "typeface": {"families": ["A Sans", "B Hei"], "boldWeight": 800}, "styles": {}})",
      "theme.json");
  EXPECT_EQ(some.Typeface().families, (std::vector<std::string>{"A Sans", "B Hei"}));
  EXPECT_EQ(some.Typeface().regularWeight, 400);
  EXPECT_EQ(some.Typeface().boldWeight, 800);
  EXPECT_EQ(some.Typeface().regularFiles, Typeface{}.regularFiles);
}

TEST(ThemeFile, AChangedFileIsReadAgainAndAnUnchangedOneIsNot) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time from writing to each other's
  // file.
  fs::path dir = fs::temp_directory_path() / ("ff-theme-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "theme.json").string();
  auto write = [&](const char* color) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the theme is loaded.
    std::ofstream(path) << R"({"colors": {"ink": ")" << color << R"("}, "styles": {"a": {"color": "ink"}}})";
  };
  write("#000000");
  auto first = Theme::LoadShared(path);
  // Compares pointers and not contents: an unchanged file must give back the very same theme
  // object.
  EXPECT_EQ(Theme::LoadShared(path), first);
  write("#ffffff");
  // Two quick writes can get the same time stamp on a coarse file system, and both colours have
  // the same length, so the size would not differ either. Moving the time two seconds ahead makes
  // the change visible.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
  auto second = Theme::LoadShared(path);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->FindColor("ink"), Color::White());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ff
