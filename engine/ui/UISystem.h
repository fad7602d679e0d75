#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIDrawItem.h"

namespace ff {

class Button;
class Canvas;
class InputField;
class Slider;
class UIRect;

// The engine's UI: layout for the window size, pointer handling, text entry and the draw list.
//
// Pointer positions are in reference pixels: window pixels divided by the scale of a default canvas
// (1920 x 1080, matchWidthOrHeight 0.5), origin at the top-left of the window, y down. At a 16:9 window a
// reference position is the same as a canvas position.
//
// Hit testing follows draw order backwards: canvases of higher sort order first, and within a canvas later
// siblings (and children over their parents) first. The first element under the pointer that takes pointers
// (a button, slider or input field, or an image with blocksPointer) stops the search: if it is an
// interactable control it gets the pointer, otherwise nothing does. A click is a pointer going down and up on
// the same control.
//
// Key focus: one shown control at a time takes keys (arrows, a pad's d-pad and stick, Return): any control a
// pointer could reach at its centre (not covered by a panel that stops pointers) and not under an element
// marked to skip key focus. The focus starts on the main control of what is on top (see
// UIRect::keyFocus) and moves there again when the focused control goes away or gets covered. A ring drawn
// over everything shows it while keys are in use; using a pointer hides it until the next key.
class UISystem : public EngineSystem {
 public:
  // Window pixels along each edge that the screen's shape (a notch, rounded corners, a system bar) keeps
  // from being seen or touched. Elements with keepInSafeArea are laid out clear of them.
  struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeArea&) const = default;
  };

  // The engine's UI system, added on first use.
  static UISystem& Of(Engine& engine);
  static UISystem* Find(Engine& engine) { return engine.System<UISystem>(); }

  void SetViewport(int width, int height);
  int ViewportWidth() const { return width_; }
  int ViewportHeight() const { return height_; }
  // Window pixels per reference pixel (the default canvas scale for the viewport).
  float ReferenceScale() const;
  Vec2 WindowToReference(Vec2 window) const;
  Vec2 ReferenceToWindow(Vec2 ref) const;
  // Taller than wide.
  bool IsPortrait() const { return height_ > width_; }

  // Insets that are not finite or negative count as 0; together they never take more than the viewport.
  void SetSafeArea(SafeArea insets);
  SafeArea Insets() const;
  // The part of a root canvas clear of the insets, in its own pixels (its scale and size given).
  Rect SafeCanvasRect(float canvasScale, Vec2 canvasSize) const;

  // Pointers (mouse = pointer 0, touches by finger id).
  void PointerDown(Vec2 refPos, int pointerId = 0);
  void PointerMove(Vec2 refPos, int pointerId = 0);
  void PointerUp(Vec2 refPos, int pointerId = 0);
  // The pointer left without a click (window lost focus, touch cancelled).
  void PointerCancel(int pointerId = 0);
  // Down and up at one position.
  void Tap(Vec2 refPos, int pointerId = 0);

  // The object that would take a pointer at refPos (see above), or nullptr.
  GameObject* HitTest(Vec2 refPos);
  // The centre and rectangle of an element in reference pixels (its canvas's scale applied).
  Vec2 CenterOf(const GameObject& object);
  Rect ReferenceRectOf(const GameObject& object);
  // Whether an element is drawn now: active, under an enabled root canvas, not fully transparent.
  bool IsShown(const GameObject& object);

  // Text entry into the focused input field.
  InputField* FocusedField() const { return focused_.get(); }
  bool WantsTextInput() const { return focused_.get() != nullptr; }
  void TypeText(std::string_view utf8);
  void Backspace();
  void Submit();
  void Unfocus();
  // Bookkeeping of InputField::Focus and EndEdit: a newly focused field ends the edit of the previous one.
  void FocusField(InputField* field);
  void FieldUnfocused(InputField* field);

  // Key focus (see above). MoveFocus shows the ring and moves the focus, or steps a focused slider by a
  // tenth of its range (a whole number at least, for whole-number sliders) with Left and Right; it returns
  // whether a control has the focus. PressFocused clicks a focused button or starts typing into a focused
  // field; it returns whether it did either.
  using FocusMove = FocusNavigator::Move;
  bool MoveFocus(FocusMove move);
  bool PressFocused();
  // The control with the key focus, checked against what is shown now; nullptr when nothing can have it.
  Component* KeyFocus();
  // Gives the key focus to a control (ignored for one that cannot take it now).
  void SetKeyFocus(Component& control);
  // The controls that can take the key focus now, in draw order.
  std::vector<FocusNavigator::Candidate> FocusCandidates();
  bool FocusRingShown() const { return ringShown_; }
  // A pointer moved or went down: the ring hides until the next navigation key.
  void PointerUsed() { ringShown_ = false; }
  // The ring's look, from the theme of the screens loaded (Layout sets it).
  void SetFocusRingLook(const Theme::FocusRing& look) { ringLook_ = look; }
  const Theme::FocusRing& RingLook() const { return ringLook_; }

  // Lays out every canvas (grids, labels that fit their text) and lists what to draw, in draw order.
  void BuildDrawList(std::vector<UIDrawItem>& out);
  // Lays out without drawing.
  void LayoutNow();

  void SetTextMeasurer(std::shared_ptr<TextMeasurer> m);
  const TextMeasurer& Measurer() const { return *measurer_; }

  void LateFrame() override;

 private:
  struct Node {
    GameObject* object;
    UIRect* rect;
    Rect canvasRect;  // reference pixels of its canvas
    Rect clip;        // canvas pixels
    bool clipped;
    float opacity;       // product of group opacities
    float scale;         // canvas scale: window pixels per canvas pixel
    float elementScale;  // the element's own scale on the canvas (y)
    int sortOrder;
    bool focusSkip;  // under an element that skips key focus
  };
  void Walk(std::vector<Node>& out);
  Component* PointerTargetAt(Vec2 refPos, GameObject** hitObject);
  // The same over the nodes of the last walk.
  Component* TargetAmongNodes(Vec2 refPos, GameObject** hitObject) const;
  std::optional<FocusNavigator::Candidate> CandidateOf(const Node& n) const;
  std::vector<FocusNavigator::Candidate> CandidatesAmongNodes() const;
  // The focused control as a candidate now, when it still is one.
  std::optional<FocusNavigator::Candidate> FocusedAmongNodes() const;
  int ResolveFocus(const std::vector<FocusNavigator::Candidate>& candidates);
  void AddFocusRing(std::vector<UIDrawItem>& out);
  Rect RefRect(const Node& n) const;

  int width_ = 1920, height_ = 1080;
  SafeArea safe_;
  std::shared_ptr<TextMeasurer> measurer_ = std::make_shared<TextMeasurer>();
  struct Press {
    std::weak_ptr<void> life;
    Component* control;
  };
  std::map<int, Press> presses_;
  Ref<InputField> focused_;
  std::vector<Node> nodes_;
  Ref<Component> keyFocus_;
  bool ringShown_ = false;
  Theme::FocusRing ringLook_;
};

}  // namespace ff
