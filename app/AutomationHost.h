#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/AutomationCommand.h"
#include "engine/core/Vec3.h"

namespace ff {

class Engine;
class GameObject;

// What the automation interface needs from the running game beyond the scene core: frames, pointer, keys,
// axes, UI controls, the preference store and screenshots. The game provides one; tests provide small fakes.
// Every operation returns an error text, empty on success; the defaults say the facility is missing from this
// run.
class AutomationHost {
 public:
  using PrefValue = std::variant<int, float, std::string>;

  // The readable state of a UI control on an object; fields that do not apply stay empty.
  struct ControlInfo {
    std::optional<std::string> text;
    std::optional<std::string> shown;  // a label's text as drawn: in the current language, without tags
    std::optional<float> fillAmount;
    std::optional<float> opacity;
    std::optional<bool> interactable;
    std::optional<float> sliderValue;
    std::optional<std::string> inputText;
    // On screen, in reference pixels (1920 x 1080, y down): x, y, width, height.
    std::optional<std::array<float, 4>> rect;
  };

  virtual ~AutomationHost() = default;

  // Advances the game by one frame (headless: 1/60 s).
  virtual void StepFrame(Engine& engine);

  // Centre of a UI control in reference pixels, or nothing when the object has no screen rectangle.
  virtual std::optional<Vec2> CenterOf(const GameObject& /*object*/) { return std::nullopt; }
  // A pointer press and release at a reference position; hitPath receives the control that took it ("" for
  // none).
  virtual std::string ClickAt(Vec2 /*refPos*/, std::string& /*hitPath*/) { return Missing("UI input"); }
  virtual void DescribeControl(const GameObject& /*object*/, ControlInfo& /*info*/) {}
  virtual std::string Key(std::string_view /*name*/, AutomationCommand::KeyAction /*action*/) {
    return Missing("key input");
  }
  virtual std::string SetAxis(std::string_view /*name*/, float /*value*/, float& /*applied*/) {
    return Missing("input axes");
  }
  virtual std::string TypeText(GameObject& /*object*/, std::string_view /*text*/, std::string& /*result*/) {
    return Missing("text input");
  }
  virtual std::string Slide(GameObject& /*object*/, float /*value*/, float& /*result*/) {
    return Missing("sliders");
  }
  virtual std::string PrefGet(AutomationCommand::PrefKind /*kind*/, std::string_view /*key*/,
                              PrefValue& /*out*/) {
    return Missing("a preference store");
  }
  virtual std::string PrefSet(std::string_view /*key*/, const PrefValue& /*value*/) {
    return Missing("a preference store");
  }
  virtual std::string Screenshot(const std::string& /*file*/) { return Missing("a renderer"); }
  // Plays `runs` level runs with the autopilot, from the level scene as it stands; one JSON object per run
  // ({"level", "result", "seconds", "coins"}) goes into runsJson as a list.
  virtual std::string Autopilot(int /*runs*/, std::string& /*runsJson*/) { return Missing("autopilot"); }
  // The `ad` command: action "" describes what the ad networks show, "close" presses the full-screen ad's
  // close control, "background"/"foreground"/"blur"/"focus" raise the window events. replyJson gets the
  // reply's value.
  virtual std::string Ad(const std::string& /*action*/, std::string& /*replyJson*/) { return Missing("ads"); }

 protected:
  static std::string Missing(std::string_view what) { return "this run has no " + std::string(what); }
};

}  // namespace ff
