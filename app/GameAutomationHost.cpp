/*
 * Carries out automation commands on the running game. The string that command methods return is
 * empty on success and otherwise says what went wrong; data comes back through reference
 * parameters. Clicks, keys, axes and control edits go straight to the UI and input systems and
 * return without stepping a frame here. Autopilot and closing an ad do step the game, through
 * StepFrame, so their replies describe the state after those frames.
 */
#include "app/GameAutomationHost.h"

#include <nlohmann/json.hpp>
#include "app/autopilot/Autopilot.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/WindowEvents.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/traffic/InputAxes.h"

namespace ff {

GameAutomationHost::GameAutomationHost(Engine& engine, Renderer* renderer, std::function<void()> stepFrame)
    : engine_(engine), renderer_(renderer), stepFrame_(std::move(stepFrame)) {}

// A callback given at construction replaces the base class's stepping; an empty std::function
// tests false and falls back to it.
void GameAutomationHost::StepFrame(Engine& engine) {
  if (stepFrame_)
    stepFrame_();
  else
    AutomationHost::StepFrame(engine);
}

// Blocks until the pilot is done, stepping frames itself. runsJson is filled before the outcome is
// judged, so a failed session still hands back the runs it recorded; without a level scene it is
// left untouched.
std::string GameAutomationHost::Autopilot(int runs, std::string& runsJson) {
  if (!engine_.HasScene(ff::Autopilot::kLevelScene)) return "this game has no level scene to play";
  ff::Autopilot& pilot = ff::Autopilot::Attach(engine_, runs);
  // Attach returns an existing pilot as it is, ignoring runs, so Restart is what sets the new
  // count and drops the results of an earlier command.
  pilot.Restart(runs);
  engine_.LoadScene(ff::Autopilot::kLevelScene);
  // A level run ends within minutes of game time; a stuck one must not hang the session.
  const long long cap = 60LL * 60 * 10 * runs;
  // The cap is 36,000 steps a run, ten minutes at 60 frames a second, so two runs get 72,000. With
  // zero runs it is 0 and the loop is skipped.
  for (long long n = 0; n < cap && !pilot.Done() && !engine_.QuitRequested(); ++n) StepFrame(engine_);
  StepFrame(engine_);  // lets go of the controls
  runsJson = "[";
  for (size_t i = 0; i < pilot.Results().size(); ++i) runsJson += (i ? "," : "") + pilot.Results()[i].Json();
  runsJson += "]";
  // The pilot records the failing run before it stalls, so the result count is also that run's
  // number: two good runs and a stuck third give "run 3".
  if (pilot.Stalled())
    return "the autopilot could not finish run " + std::to_string(pilot.Results().size()) + ": " +
           pilot.StallReason() + "; runs " + runsJson;
  // Reached without a stall when the step cap ran out or the engine was asked to quit.
  if (!pilot.Finished())
    return "the autopilot finished " + std::to_string(pilot.Results().size()) + " of " +
           std::to_string(runs) + " runs; it stopped while " + pilot.Activity();
  return "";
}

namespace {

// A rectangle of a canvas of the given scale in reference pixels of the window.
nlohmann::json ReferenceRect(const Rect& r) {
  return nlohmann::json::array({r.x, r.y, r.w, r.h});
}

std::string AdsOnScreen(Engine& engine) {
  LocalAdService& service = LocalAdService::Get();
  UISystem& ui = UISystem::Of(engine);
  // Banners are placed on the ad overlay's canvas; its scale carries them into reference pixels.
  Vec2 canvas = ui.WindowToReference({float(ui.ViewportWidth()), float(ui.ViewportHeight())});
  // Without an overlay canvas the banners are laid out on the window's reference size, which needs
  // no further scaling.
  float k = 1;
  if (GameObject* overlay = engine.FindByPath("AdOverlay"))
    if (Canvas* c = overlay->Get<Canvas>()) {
      canvas = c->Size();
      // Canvas units times the canvas scale are window pixels; dividing by the reference scale
      // gives reference pixels. With scales 3 and 2, k is 1.5 and a box 320 wide is reported as
      // 480.
      k = c->Scale() / ui.ReferenceScale();
    }
  nlohmann::json banners = nlohmann::json::array();
  for (const auto& b : service.VisibleBanners()) {
    auto box = service.BannerBox(*b, canvas.x, canvas.y);
    banners.push_back({{"size", Name(b->size)},
                       {"position", Name(b->position)},
                       {"unit", b->unit},
                       {"network", Name(b->network)},
                       {"rect", ReferenceRect(Rect{box.x, box.y, box.w, box.h}.Scaled(k))}});
  }
  // Stays a JSON null when no full-screen ad is up, so the reply has the same two keys either way.
  nlohmann::json full = nullptr;
  if (const auto* ad = service.FullScreen())
    full = {{"format", Name(ad->format)},
            {"unit", ad->unit},
            {"network", Name(ad->network)},
            {"closable", service.CanClose()},
            {"closeIn", service.SecondsUntilClosable()},
            {"videoLeft", service.SecondsOfVideoLeft()},
            {"rewardEarned", ad->rewardEarned}};
  return nlohmann::json{{"fullScreen", full}, {"banners", banners}}.dump();
}

}  // namespace

// The four window actions raise their event and return at once with a null reply. "close" steps a
// frame and then reports what is left on screen; other actions go straight to that report.
std::string GameAutomationHost::Ad(const std::string& action, std::string& replyJson) {
  using Kind = WindowEvents::Kind;
  // Set first, so the early returns below also leave valid JSON behind.
  replyJson = "null";
  if (action == "background" || action == "foreground" || action == "blur" || action == "focus") {
    WindowEvents::Raise(action == "background"   ? Kind::Minimized
                        : action == "foreground" ? Kind::Restored
                        : action == "blur"       ? Kind::FocusLost
                                                 : Kind::FocusGained);
    return "";
  }
  if (action == "close") {
    LocalAdService& service = LocalAdService::Get();
    if (!service.FullScreen()) return "no full-screen ad is on screen";
    if (!service.CanClose())
      return "the close control shows in " + std::to_string(service.SecondsUntilClosable()) + " s";
    // The control a player presses: the overlay's close button, through the pointer.
    GameObject* close = engine_.FindByPath("AdOverlay/FullScreen/Card/Close");
    std::string hit;
    if (close && close->IsActive()) {
      if (auto centre = CenterOf(*close)) ClickAt(*centre, hit);
    }
    // The click may have closed the ad already, hence the second look. If the button was not
    // found, was inactive or did not respond, the service is told directly.
    if (service.FullScreen()) service.CloseFullScreen();
    // One frame, so the overlay is gone and the close callbacks have reached the game.
    StepFrame(engine_);
  }
  replyJson = AdsOnScreen(engine_);
  return "";
}

std::optional<Vec2> GameAutomationHost::CenterOf(const GameObject& object) {
  if (!object.Get<UIRect>()) return std::nullopt;
  return UISystem::Of(engine_).CenterOf(object);
}

// Returns success even when nothing lies under the point; an empty hitPath is how the caller
// learns of it.
std::string GameAutomationHost::ClickAt(Vec2 refPos, std::string& hitPath) {
  UISystem& ui = UISystem::Of(engine_);
  // Brings positions up to date before the hit test, which would otherwise judge the point against
  // an older layout.
  ui.LayoutNow();
  GameObject* hit = ui.HitTest(refPos);
  // The path is read before the tap, because a handler may remove the object that was hit.
  hitPath = hit ? hit->Path() : "";
  ui.Tap(refPos);
  return "";
}

// Fills in just the fields whose component the object has and leaves the rest of info as the
// caller passed it.
void GameAutomationHost::DescribeControl(const GameObject& o, ControlInfo& info) {
  if (o.Get<UIRect>()) {
    const Rect r = UISystem::Of(engine_).ReferenceRectOf(o);
    info.rect = std::array<float, 4>{r.x, r.y, r.w, r.h};
  }
  if (auto* l = o.Get<Label>()) info.text = l->Text(), info.shown = l->PlainText();
  if (auto* i = o.Get<Image>()) {
    info.fillAmount = i->FillAmount();
    info.opacity = i->Opacity();
  }
  if (auto* b = o.Get<Button>()) info.interactable = b->IsInteractable();
  if (auto* s = o.Get<Slider>()) {
    info.sliderValue = s->Value();
    info.interactable = s->IsInteractable();
  }
  if (auto* f = o.Get<InputField>()) {
    info.inputText = f->Text();
    info.interactable = f->IsInteractable();
  }
}

std::string GameAutomationHost::Key(std::string_view name, AutomationCommand::KeyAction action) {
  Input* input = engine_.System<Input>();
  if (!input) return Missing("key input");
  if (!Input::IsKnownKey(name)) return "unknown key \"" + std::string(name) + "\"";
  switch (action) {
    case AutomationCommand::KeyAction::Down:
      input->KeyDown(name);
      break;
    case AutomationCommand::KeyAction::Up:
      input->KeyUp(name);
      break;
    case AutomationCommand::KeyAction::Press:
      input->KeyPress(name);
      break;
  }
  return "";
}

// Reads the axis back, so applied is what the service now reports, not simply the value asked for.
std::string GameAutomationHost::SetAxis(std::string_view name, float value, float& applied) {
  InputAxes::Set(name, value);
  applied = InputAxes::Get(name);
  return "";
}

std::string GameAutomationHost::TypeText(GameObject& object, std::string_view text, std::string& result) {
  auto* field = object.Get<InputField>();
  if (!field) return "\"" + object.Path() + "\" has no input field";
  if (!object.IsActive() || !field->IsInteractable())
    return "\"" + object.Path() + "\" does not take text now";
  // Like a player who focuses the field, replaces its text and presses Return.
  field->Focus();
  // InsertText adds to the field's content, so the old text has to go first.
  field->SetText("");
  field->InsertText(text);
  field->EndEdit();
  // Read back after the edit ends, so the caller sees what the field kept, which may differ from
  // the text sent.
  result = field->Text();
  return "";
}

std::string GameAutomationHost::Slide(GameObject& object, float value, float& result) {
  auto* slider = object.Get<Slider>();
  if (!slider) return "\"" + object.Path() + "\" has no slider";
  if (!object.IsActive() || !slider->IsInteractable())
    return "\"" + object.Path() + "\" does not take input now";
  slider->SetValue(value);
  result = slider->Value();
  return "";
}

// A missing key yields 0, 0.0 or an empty string and no error, so the reply alone cannot tell it
// from a stored default.
std::string GameAutomationHost::PrefGet(AutomationCommand::PrefKind kind, std::string_view key,
                                        PrefValue& out) {
  PreferenceStore& store = Prefs::Current();
  switch (kind) {
    case AutomationCommand::PrefKind::Int:
      out = store.GetInt(key, 0);
      break;
    case AutomationCommand::PrefKind::Float:
      out = store.GetFloat(key, 0.0f);
      break;
    case AutomationCommand::PrefKind::String:
      out = store.GetString(key, "");
      break;
  }
  return "";
}

std::string GameAutomationHost::PrefSet(std::string_view key, const PrefValue& value) {
  PreferenceStore& store = Prefs::Current();
  bool ok = std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The type held by the variant picks the setter. The branches must be if constexpr, since
        // each instantiation should compile just the call that fits its type.
        if constexpr (std::is_same_v<T, int>)
          return store.SetInt(key, v);
        else if constexpr (std::is_same_v<T, float>)
          return store.SetFloat(key, v);
        else
          return store.SetString(key, v);
      },
      value);
  // Committed to the file, on its way to a browser's storage: written as the command says (a copy that fails
  // makes a session store, which later commands and the player's notice show).
  if (ok || (!store.IsSessionStore() && store.AwaitsStorage(key))) return "";
  // A session store that holds the key still serves it until the game ends, which is a different
  // answer from a refused write.
  if (store.IsSessionStore() && store.KindOf(key))
    return "not saved: the preference store cannot write its file now (see log); \"" + std::string(key) +
           "\" is kept for this session only";
  return "not saved: the preference store refused \"" + std::string(key) + "\" (see log)";
}

std::string GameAutomationHost::Screenshot(const std::string& file) {
  if (!renderer_ || !renderer_->HasBackend())
    return "screenshots need a window; this run is headless (SDL_VIDEODRIVER=offscreen renders without a "
           "display)";
  if (!renderer_->SaveScreenshot(file)) return "could not write screenshot \"" + file + "\" (see log)";
  return "";
}

}  // namespace ff
