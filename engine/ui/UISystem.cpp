/*
 * Keeps a flat list of the active UI objects, nodes_, and answers drawing, pointer and key-focus
 * requests from it. Walk rebuilds the list with parents before children and lower canvases first,
 * so drawing reads it forwards and hit tests read it backwards. The methods named AmongNodes rely
 * on a Walk made earlier by their caller. Presses are held per pointer id, apart from the key
 * focus and from the field being edited. Canvas pixels times a canvas's scale give window pixels;
 * dividing those by ReferenceScale() gives the reference pixels that pointer positions use.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIShape.h"

namespace ff {

// The first call for an engine creates the system and hands it over to the engine; later calls
// find that same one.
UISystem& UISystem::Of(Engine& engine) {
  if (auto* s = engine.System<UISystem>()) return *s;
  return *engine.AddSystem(std::make_unique<UISystem>());
}

// Each side is held to at least 1, and the layout is redone at once so that nodes_ matches the new
// size.
void UISystem::SetViewport(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  LayoutNow();
}

// A default-constructed canvas supplies the scale, so reference pixels do not depend on the
// canvases in the scene.
float UISystem::ReferenceScale() const {
  return Canvas().ScaleFor(width_, height_);
}

Vec2 UISystem::WindowToReference(Vec2 w) const {
  float s = ReferenceScale();
  return {w.x / s, w.y / s};
}

Vec2 UISystem::ReferenceToWindow(Vec2 r) const {
  float s = ReferenceScale();
  return {r.x * s, r.y * s};
}

// Negative, infinite and NaN insets become 0. The raw values are kept, and Insets() fits them to
// the viewport at each use, so a later resize starts from what was given.
void UISystem::SetSafeArea(SafeArea a) {
  auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  safe_ = {clean(a.left), clean(a.top), clean(a.right), clean(a.bottom)};
}

UISystem::SafeArea UISystem::Insets() const {
  // Opposite insets that meet or cross are scaled back so they leave a sliver of the viewport.
  SafeArea a = safe_;
  // Both sides shrink by the same ratio: 600 and 600 across 1000 exceed the room of 900, so each
  // becomes 450 and 100 stays clear.
  auto fit = [](float& lo, float& hi, float span) {
    float sum = lo + hi, room = span * 0.9f;
    if (sum > room) lo *= room / sum, hi *= room / sum;
  };
  fit(a.left, a.right, float(width_));
  fit(a.top, a.bottom, float(height_));
  return a;
}

// Insets are window pixels, so they are divided by the scale: 60 at scale 0.5 takes 120 canvas
// pixels.
Rect UISystem::SafeCanvasRect(float scale, Vec2 size) const {
  // Written as a negated comparison so that a NaN scale also ends here, with the whole canvas.
  if (!(scale > 0)) return {0, 0, size.x, size.y};
  SafeArea a = Insets();
  return {a.left / scale, a.top / scale, std::max(0.0f, size.x - (a.left + a.right) / scale),
          std::max(0.0f, size.y - (a.top + a.bottom) / scale)};
}

// Null brings back a plain TextMeasurer, so measurer_ is not left empty.
void UISystem::SetTextMeasurer(std::shared_ptr<TextMeasurer> m) {
  measurer_ = m ? std::move(m) : std::make_shared<TextMeasurer>();
}

// ---- layout ----

namespace {

// What an element hands down to its children during the walk. frame and local are in the terms of
// UIRect::Place, clip is in canvas pixels and means something only while clipped is set, and
// opacity is the product of the group opacities so far.
struct WalkState {
  UIRect::Frame frame;
  Rect local;
  Rect clip;
  bool clipped;
  float opacity;
  bool focusSkip;
};

}  // namespace

// Rebuilds out from scratch. Besides filling the list it arranges grids and refits labels, so
// calling it can change the scene's layout. Without a current engine the list ends up empty.
void UISystem::Walk(std::vector<Node>& out) {
  out.clear();
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  std::vector<Canvas*> roots;
  for (Canvas* c : engine->FindAll<Canvas>())
    if (c->IsRoot() && c->IsActiveAndEnabled()) roots.push_back(c);
  // Creation order settles equal sort orders, so canvases on the same level keep a steady stacking
  // from one walk to the next.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->CreationOrder() < b->CreationOrder();
  });

  for (Canvas* canvas : roots) {
    float scale = canvas->Scale();
    Vec2 size = canvas->Size();
    GameObject& root = canvas->gameObject();
    float rootOpacity = 1;
    if (UIRect* r = root.Get<UIRect>()) rootOpacity = std::clamp(r->groupOpacity, 0.0f, 1.0f);
    bool rootSkip = false;
    if (UIRect* r = root.Get<UIRect>()) rootSkip = r->keyFocus == UIRect::KeyFocus::Skip;
    // The same starting frame and rectangle that UIRect::Resolve gives a root canvas, so both ways
    // of computing a rectangle agree. The two have to be changed together.
    WalkState top{{}, {0, 0, size.x, size.y}, {}, false, rootOpacity, rootSkip};
    top.frame.safe = SafeCanvasRect(scale, size);
    out.push_back({&root, root.Get<UIRect>(), top.local, top.clip, false, top.opacity, scale, 1,
                   canvas->sortOrder, top.focusSkip});

    // Depth first, children after their parent, siblings in order.
    auto visit = [&](auto& self, GameObject& g, const WalkState& parent) -> void {
      // Runs before the loop below places the children, so that what the grid sets counts in this
      // same pass.
      if (GridLayout* grid = g.Get<GridLayout>(); grid && grid->IsEnabled()) grid->Arrange();
      // The parent's clip, the same for each of its children.
      UIRect* pr = g.Get<UIRect>();
      // Clipping applies to the children only: the element itself was listed with the clip it got
      // from above.
      const bool clips = pr && pr->clipChildren;
      Rect childClip = parent.clip;
      if (clips) {
        Rect own = UIRect::ToCanvas(parent.frame, parent.local);
        // Nested clips narrow each other: 0 to 100 inside 50 to 200 leaves 50 to 100.
        childClip = parent.clipped ? Rect::Intersect(parent.clip, own) : own;
      }
      for (Transform* ct : g.transform().Children()) {
        GameObject& child = ct->gameObject();
        // Skipping a child here drops everything below it too, since the recursion is not reached.
        if (!child.IsActive() || child.IsDestroyPending()) continue;
        if (Canvas* nested = child.Get<Canvas>(); nested && !nested->IsEnabled()) continue;
        UIRect* r = child.Get<UIRect>();
        if (Label* l = child.Get<Label>()) {
          // Labels learn the scale they are drawn at (the one Place gives the element) before they fit.
          l->SetDrawScale(scale * std::fabs(parent.frame.scale.y * (r ? ct->LocalScale().y : 1)));
          // Fitting has to come before Place, which reads the size that fitting may change.
          if (l->resizeToFit && l->IsEnabled()) l->FitToText();
        }
        WalkState s;
        UIRect::Place(r, *ct, parent.frame, parent.local, s.frame, s.local);
        // Opacities multiply down the chain: a panel at 0.5 holding a group at 0.5 gives 0.25. An
        // object without a UIRect passes its parent's value on.
        s.opacity = parent.opacity * (r ? std::clamp(r->groupOpacity, 0.0f, 1.0f) : 1.0f);
        s.clip = childClip;
        s.clipped = parent.clipped || clips;
        s.focusSkip = parent.focusSkip || (r && r->keyFocus == UIRect::KeyFocus::Skip);
        // Listed before the recursion, which is what puts children after, and so on top of, their
        // parent.
        out.push_back({&child, r, UIRect::ToCanvas(s.frame, s.local), s.clip, s.clipped, s.opacity, scale,
                       std::fabs(s.frame.scale.y), canvas->sortOrder, s.focusSkip});
        self(self, child, s);
      }
    };
    visit(visit, root, top);
  }
}

void UISystem::LayoutNow() {
  Walk(nodes_);
}

void UISystem::LateFrame() {
  LayoutNow();
  // A ring on a control that went away or got covered moves to what is on top now.
  if (ringShown_ && !FocusedAmongNodes()) ResolveFocus(CandidatesAmongNodes());
}

// Goes through window pixels: with a canvas scale of 2 and a reference scale of 1.6, a width of
// 100 becomes 125.
Rect UISystem::RefRect(const Node& n) const {
  float k = n.scale / ReferenceScale();
  return n.canvasRect.Scaled(k);
}

// ---- drawing ----

void UISystem::BuildDrawList(std::vector<UIDrawItem>& out) {
  out.clear();
  // Walks again so the list shows the scene as it stands now, including changes made since the
  // last layout.
  Walk(nodes_);
  for (const Node& n : nodes_) {
    // Opacity is a product, so everything below a fully faded group is 0 as well and is skipped
    // here in its turn.
    if (n.opacity <= 0) continue;
    Rect rect = n.canvasRect.Scaled(n.scale);
    Rect clip = n.clip.Scaled(n.scale);
    Button* button = n.object->Get<Button>();
    for (Image* img : n.object->GetAll<Image>()) {
      if (!img->IsEnabled() || (img->sprite && img->sprite->awaitingPixels)) continue;
      UIDrawItem it;
      it.kind = UIDrawItem::Kind::Image;
      it.object = n.object;
      it.rect = rect;
      Color c = img->EffectiveColor();
      // The button's tint colours only the image it names as its target; other images on the same
      // object keep their own colour.
      if (button && button->targetImage.get() == img) {
        Color t = button->CurrentTint();
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
      }
      c.a *= n.opacity;
      if (c.a <= 0) continue;
      it.color = c;
      it.clipped = n.clipped;
      it.clip = clip;
      it.canvasSortOrder = n.sortOrder;
      it.canvasScale = n.scale;
      it.sprite = img->sprite.get();
      it.fillMethod = img->fillMethod;
      it.fillAmount = img->FillAmount();
      it.preserveAspect = img->preserveAspect;
      if (it.fillMethod != FillMethod::None && it.fillAmount <= 0) continue;
      out.push_back(std::move(it));
    }
    for (UIShape* shape : n.object->GetAll<UIShape>()) {
      // Empty() reads the vertices and so runs a pending redraw. This is where such a picture is
      // made, and a disabled or fully faded shape does not pay for it.
      if (!shape->IsEnabled() || shape->Empty()) continue;
      UIDrawItem it;
      it.kind = UIDrawItem::Kind::Shape;
      it.object = n.object;
      it.rect = rect;
      it.color = Color::White();
      it.clipped = n.clipped;
      it.clip = clip;
      it.canvasSortOrder = n.sortOrder;
      // Points are reference pixels from the rectangle's centre, scaled like the element.
      Vec2 c = rect.Center();
      // A point 10 to the right of the centre, with canvas scale 0.5 and element scale 3, lands 15
      // window pixels to the right.
      float k = n.scale * n.elementScale;
      it.triangles.reserve(shape->Vertices().size());
      for (const UIShape::Vertex& v : shape->Vertices()) {
        Color col = v.color;
        col.a *= n.opacity;
        it.triangles.push_back({{c.x + v.position.x * k, c.y + v.position.y * k}, col});
      }
      out.push_back(std::move(it));
    }
    for (Label* label : n.object->GetAll<Label>()) {
      if (!label->IsEnabled()) continue;
      UIDrawItem it;
      it.kind = UIDrawItem::Kind::Text;
      it.object = n.object;
      it.rect = rect;
      it.color = label->color;
      it.color.a *= n.opacity;
      // The label's own alpha decides for the whole text, even when runs carry colours of their
      // own.
      if (it.color.a <= 0) continue;
      const TextLayout& layout = label->Layout();
      bool empty = true;
      // Blank lines among others are kept; the label is left out only when no line has a run.
      for (const TextLine& line : layout.lines) empty = empty && line.runs.empty();
      if (empty) continue;
      // A copy, because the opacity is multiplied into the runs below and the label's own layout
      // must stay as it was, or the fade would build up from frame to frame.
      it.lines = layout.lines;
      for (TextLine& line : it.lines)
        for (TextRun& r : line.runs) r.color.a *= n.opacity;
      it.fontSize = label->fontSize * n.scale * n.elementScale;
      it.alignment = label->ReadingAlignment();
      it.bold = label->bold;
      it.clipped = n.clipped;
      it.clip = clip;
      it.canvasSortOrder = n.sortOrder;
      out.push_back(std::move(it));
    }
  }
  // Added last so that the ring lies over everything else in the list.
  if (ringShown_) AddFocusRing(out);
}

// ---- pointers ----

Component* UISystem::PointerTargetAt(Vec2 refPos, GameObject** hitObject) {
  Walk(nodes_);
  return TargetAmongNodes(refPos, hitObject);
}

// Gives the control that a press at refPos would reach, or nullptr when nothing is hit or the
// topmost hit cannot be used. hitObject tells the two apart: it is set for whatever stopped the
// pointer.
Component* UISystem::TargetAmongNodes(Vec2 refPos, GameObject** hitObject) const {
  Vec2 window = ReferenceToWindow(refPos);
  if (hitObject) *hitObject = nullptr;
  // Backwards through the draw order, so the first match is the one on top.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const Node& n = *it;
    if (!n.rect) continue;
    // Canvases may differ in scale, so the point is converted for each node: window x 300 is 150
    // on a canvas of scale 2.
    Vec2 p{window.x / n.scale, window.y / n.scale};
    if (n.clipped && !n.clip.Contains(p)) continue;
    if (!n.canvasRect.Contains(p)) continue;
    GameObject& g = *n.object;
    Component* control = nullptr;
    bool usable = false;
    // A disabled component is passed over and the next kind is tried. An enabled control that is
    // not interactable still stops the pointer, so the press does not fall through to what lies
    // behind it.
    if (Button* b = g.Get<Button>(); b && b->IsEnabled()) {
      control = b;
      usable = b->IsInteractable();
    } else if (Slider* s = g.Get<Slider>(); s && s->IsEnabled()) {
      control = s;
      usable = s->IsInteractable();
    } else if (InputField* f = g.Get<InputField>(); f && f->IsEnabled()) {
      control = f;
      usable = f->IsInteractable();
    } else {
      bool blocks = false;
      for (Image* img : g.GetAll<Image>())
        if (img->IsEnabled() && img->blocksPointer) blocks = true;
      // Without an enabled control or a blocking image the object lets the pointer through, as
      // plain text does.
      if (!blocks) continue;
    }
    if (hitObject) *hitObject = &g;
    return usable ? control : nullptr;
  }
  return nullptr;
}

GameObject* UISystem::HitTest(Vec2 refPos) {
  Component* c = PointerTargetAt(refPos, nullptr);
  return c ? &c->gameObject() : nullptr;
}

namespace {

// Where refPos lies across the slider, 0 at the left edge and 1 at the right: x 150 over a
// rectangle from 100 to 300 gives 0.25. The result is not clamped, so a drag past an end goes
// below 0 or above 1.
float FractionAcross(UISystem& sys, Slider& s, Vec2 refPos) {
  UIRect* r = s.gameObject().Get<UIRect>();
  if (!r) return 0;
  Rect rr = sys.ReferenceRectOf(s.gameObject());
  if (rr.w <= 0) return 0;
  return (refPos.x - rr.x) / rr.w;
}

}  // namespace

void UISystem::PointerDown(Vec2 refPos, int pointerId) {
  PointerUsed();
  Component* target = PointerTargetAt(refPos, nullptr);
  // Pressing anywhere but on the field being edited ends the edit, even when the press hits
  // nothing.
  if (InputField* f = focused_.get(); f && target != f) f->EndEdit();
  PointerCancel(pointerId);  // a press whose release was never seen
  if (!target) return;
  // The watch kept beside the raw pointer tells later events whether the control still exists; it
  // has to be checked before the pointer is used.
  presses_[pointerId] = {target->LifeWatch(), target};
  if (auto* b = dynamic_cast<Button*>(target)) b->PointerPressed(pointerId);
  if (auto* s = dynamic_cast<Slider*>(target)) s->DragTo(FractionAcross(*this, *s, refPos));
}

void UISystem::PointerMove(Vec2 refPos, int pointerId) {
  PointerUsed();
  auto it = presses_.find(pointerId);
  if (it == presses_.end() || it->second.life.expired()) return;
  Component* control = it->second.control;
  // A slider keeps following its pointer outside its own rectangle until release.
  if (auto* s = dynamic_cast<Slider*>(control)) {
    s->DragTo(FractionAcross(*this, *s, refPos));
  } else if (auto* b = dynamic_cast<Button*>(control)) {
    // A held control stays held only while the pointer is over it.
    if (PointerTargetAt(refPos, nullptr) == b)
      b->PointerPressed(pointerId);
    else
      b->PointerReleased(pointerId);
  }
}

void UISystem::PointerUp(Vec2 refPos, int pointerId) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  // Copied out and erased before the control is told, so that whatever the click sets off finds
  // this pointer free.
  Press press = it->second;
  presses_.erase(it);
  if (press.life.expired()) return;
  Component* control = press.control;
  Component* under = PointerTargetAt(refPos, nullptr);
  if (auto* b = dynamic_cast<Button*>(control)) {
    b->PointerReleased(pointerId);
    // Sliding off before letting go releases the button without a click.
    if (under == b) b->Click();
  } else if (auto* s = dynamic_cast<Slider*>(control)) {
    s->DragTo(FractionAcross(*this, *s, refPos));
  } else if (auto* f = dynamic_cast<InputField*>(control)) {
    // Editing starts on release over the same field, not on the press.
    if (under == f) f->Focus();
  }
}

// Ends a press without a click. A dragged slider keeps the value it reached.
void UISystem::PointerCancel(int pointerId) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  Press press = it->second;
  presses_.erase(it);
  if (press.life.expired()) return;
  if (auto* b = dynamic_cast<Button*>(press.control)) b->PointerReleased(pointerId);
}

void UISystem::Tap(Vec2 refPos, int pointerId) {
  PointerDown(refPos, pointerId);
  PointerUp(refPos, pointerId);
}

// ---- key focus ----

namespace {

// The order of the kinds must match TargetAmongNodes: CandidateOf compares the two results, and an
// object with two controls would otherwise drop out of key navigation.
Component* ControlOf(GameObject& g) {
  if (Button* b = g.Get<Button>(); b && b->IsEnabled()) return b->IsInteractable() ? b : nullptr;
  if (Slider* s = g.Get<Slider>(); s && s->IsEnabled()) return s->IsInteractable() ? s : nullptr;
  if (InputField* f = g.Get<InputField>(); f && f->IsEnabled()) return f->IsInteractable() ? f : nullptr;
  return nullptr;
}

}  // namespace

std::optional<FocusNavigator::Candidate> UISystem::CandidateOf(const Node& n) const {
  if (!n.rect || n.focusSkip || n.opacity <= 0) return std::nullopt;
  Component* control = ControlOf(*n.object);
  if (!control) return std::nullopt;
  // Only the visible part counts: a button 100 wide with its right half clipped is a candidate 50
  // wide, and its centre is tested inside that half.
  Rect shown = n.clipped ? Rect::Intersect(n.canvasRect, n.clip) : n.canvasRect;
  if (shown.w <= 0 || shown.h <= 0) return std::nullopt;
  Rect ref = shown.Scaled(n.scale / ReferenceScale());
  // Reachable as a pointer would reach it: nothing that stops pointers lies over its centre.
  if (TargetAmongNodes(ref.Center(), nullptr) != control) return std::nullopt;
  return FocusNavigator::Candidate{control, ref, n.rect->keyFocus == UIRect::KeyFocus::Main};
}

std::vector<FocusNavigator::Candidate> UISystem::CandidatesAmongNodes() const {
  std::vector<FocusNavigator::Candidate> out;
  for (const Node& n : nodes_)
    if (auto c = CandidateOf(n)) out.push_back(*c);
  return out;
}

// The focus as a candidate, or nothing when its control is gone, hidden, covered or no longer
// usable. Only the node of the focused object is tested.
std::optional<FocusNavigator::Candidate> UISystem::FocusedAmongNodes() const {
  Component* focus = keyFocus_.get();
  if (!focus) return std::nullopt;
  for (const Node& n : nodes_)
    if (n.object == &focus->gameObject()) {
      auto c = CandidateOf(n);
      return c && c->control == focus ? c : std::nullopt;
    }
  return std::nullopt;
}

std::vector<FocusNavigator::Candidate> UISystem::FocusCandidates() {
  Walk(nodes_);
  return CandidatesAmongNodes();
}

// Gives the index of the focused control in candidates. When the focus is not among them it moves
// to the navigator's starting choice; with no choice it is cleared and the result is negative.
int UISystem::ResolveFocus(const std::vector<FocusNavigator::Candidate>& candidates) {
  for (size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i].control == keyFocus_.get()) return int(i);
  int start = FocusNavigator::Start(candidates);
  if (start < 0)
    keyFocus_.reset();
  else
    keyFocus_ = candidates[size_t(start)].control;
  return start;
}

Component* UISystem::KeyFocus() {
  Walk(nodes_);
  // Testing the current focus alone comes first, because building all candidates runs a hit test
  // for each usable control.
  if (auto focused = FocusedAmongNodes()) return focused->control;
  std::vector<FocusNavigator::Candidate> candidates = CandidatesAmongNodes();
  int at = ResolveFocus(candidates);
  return at < 0 ? nullptr : candidates[size_t(at)].control;
}

// A control that keys cannot reach at present is ignored and the focus stays where it was. The
// ring is not switched on here.
void UISystem::SetKeyFocus(Component& control) {
  for (const FocusNavigator::Candidate& c : FocusCandidates())
    if (c.control == &control) keyFocus_ = &control;
}

bool UISystem::MoveFocus(FocusMove move) {
  std::vector<FocusNavigator::Candidate> candidates = FocusCandidates();
  bool wasShown = ringShown_;
  int at = ResolveFocus(candidates);
  if (at < 0) return false;
  ringShown_ = true;
  // The first key after pointer use only shows where the focus is.
  if (!wasShown) return true;
  // Left and right change a slider's value instead of moving on; up and down still leave it.
  if (auto* s = dynamic_cast<Slider*>(candidates[size_t(at)].control);
      s && (move == FocusMove::Left || move == FocusMove::Right)) {
    float step = (s->maxValue - s->minValue) / 10;
    // Whole-number sliders move by at least 1: a range of 0 to 3 gives 0.3, which rounds to 0 and
    // is raised to 1.
    if (s->wholeNumbers) step = std::max(1.0f, std::round(step));
    s->SetValue(s->Value() + (move == FocusMove::Left ? -step : step));
    return true;
  }
  int next = FocusNavigator::Pick(candidates, at, move);
  keyFocus_ = candidates[size_t(next)].control;
  return true;
}

// Returns whether the press did something: a button answers for its own click, a field starts
// editing, and a slider gives false. The ring appears in each of these cases.
bool UISystem::PressFocused() {
  Component* c = KeyFocus();
  if (!c) return false;
  ringShown_ = true;
  if (auto* b = dynamic_cast<Button*>(c)) return b->Click();
  if (auto* f = dynamic_cast<InputField*>(c)) {
    f->Focus();
    return true;
  }
  return false;
}

void UISystem::AddFocusRing(std::vector<UIDrawItem>& out) {
  std::optional<FocusNavigator::Candidate> focused = FocusedAmongNodes();
  // The ring must not be drawn round a control that is gone, so the focus is settled again first;
  // without any candidate nothing is drawn.
  if (!focused) {
    std::vector<FocusNavigator::Candidate> candidates = CandidatesAmongNodes();
    int at = ResolveFocus(candidates);
    if (at < 0) return;
    focused = candidates[size_t(at)];
  }
  float s = ReferenceScale();
  Rect r = focused->rect.Scaled(s);
  // The line stays at least one window pixel wide: width 1 at scale 0.5 would be half a pixel.
  float pad = ringLook_.padding * s, w = std::max(1.0f, ringLook_.width * s);
  Rect outer{r.x - pad - w, r.y - pad - w, r.w + 2 * (pad + w), r.h + 2 * (pad + w)};
  Rect inner{r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
  UIDrawItem it;
  it.kind = UIDrawItem::Kind::Shape;
  it.rect = outer;
  it.color = Color::White();
  // The ring takes the highest sort order in the list, so its order agrees with its place at the
  // end.
  int top = 0;
  for (const UIDrawItem& d : out) top = std::max(top, d.canvasSortOrder);
  it.canvasSortOrder = top;
  auto quad = [&](float x0, float y0, float x1, float y1) {
    Color c = ringLook_.color;
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
      it.triangles.push_back({p, c});
  };
  // The top and bottom bars take the corners and the sides fit between them. Nothing overlaps, so
  // a translucent colour does not come out darker at the corners.
  quad(outer.x, outer.y, outer.Right(), inner.y);                // top
  quad(outer.x, inner.Bottom(), outer.Right(), outer.Bottom());  // bottom
  quad(outer.x, inner.y, inner.x, inner.Bottom());               // left
  quad(inner.Right(), inner.y, outer.Right(), inner.Bottom());   // right
  out.push_back(std::move(it));
}

// ---- queries ----

Rect UISystem::ReferenceRectOf(const GameObject& object) {
  // An object without a rectangle of its own answers with its nearest ancestor that has a UIRect
  // or Canvas; if there is none the result is empty. This reads the transforms, not nodes_, so
  // hidden objects have a rectangle too.
  const GameObject* g = &object;
  while (g && !g->Get<UIRect>() && !g->Get<Canvas>()) {
    Transform* p = g->transform().Parent();
    g = p ? &p->gameObject() : nullptr;
  }
  if (!g) return {};
  if (UIRect* r = g->Get<UIRect>()) {
    Canvas* c = r->OwnerCanvas();
    float s = c ? c->Scale() : ReferenceScale();
    return r->CanvasRect().Scaled(s / ReferenceScale());
  }
  Canvas* c = g->Get<Canvas>();
  Vec2 size = c->Size();
  return Rect{0, 0, size.x, size.y}.Scaled(c->Scale() / ReferenceScale());
}

Vec2 UISystem::CenterOf(const GameObject& object) {
  return ReferenceRectOf(object).Center();
}

// Being covered or clipped away does not count as hidden: only a missing node or zero opacity
// does.
bool UISystem::IsShown(const GameObject& object) {
  Walk(nodes_);
  for (const Node& n : nodes_)
    if (n.object == &object) return n.opacity > 0;
  return false;
}

// ---- text entry ----

void UISystem::FocusField(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // The new field is stored before the old one ends its edit, so a FieldUnfocused call for the old
  // field cannot clear the new focus.
  focused_ = field;
  if (old) old->EndEdit();
}

// Only the field that holds the focus can clear it; a late call from another one changes nothing.
void UISystem::FieldUnfocused(InputField* field) {
  if (focused_.get() == field) focused_.reset();
}

// Text typed while no field is being edited is dropped.
void UISystem::TypeText(std::string_view utf8) {
  if (InputField* f = focused_.get()) f->InsertText(utf8);
}

void UISystem::Backspace() {
  if (InputField* f = focused_.get()) f->Backspace();
}

// Asks the field to end its edit and leaves focused_ alone; clearing it is the work of
// FieldUnfocused.
void UISystem::Submit() {
  if (InputField* f = focused_.get()) f->EndEdit();
}

void UISystem::Unfocus() {
  Submit();
}

}  // namespace ff
