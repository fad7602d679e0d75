#pragma once
#include <functional>

#include "app/AutomationHost.h"

namespace ff {

class Renderer;

// The automation host of the running game: pointer clicks through the UI system's hit testing, keys through
// the input system, axes through the input-axis service, controls, the current preference store and the
// renderer's screenshots.
class GameAutomationHost : public AutomationHost {
 public:
  GameAutomationHost(Engine& engine, Renderer* renderer, std::function<void()> stepFrame);

  void StepFrame(Engine& engine) override;
  std::optional<Vec2> CenterOf(const GameObject& object) override;
  std::string ClickAt(Vec2 refPos, std::string& hitPath) override;
  void DescribeControl(const GameObject& object, ControlInfo& info) override;
  std::string Key(std::string_view name, AutomationCommand::KeyAction action) override;
  std::string SetAxis(std::string_view name, float value, float& applied) override;
  std::string TypeText(GameObject& object, std::string_view text, std::string& result) override;
  std::string Slide(GameObject& object, float value, float& result) override;
  std::string PrefGet(AutomationCommand::PrefKind kind, std::string_view key, PrefValue& out) override;
  std::string PrefSet(std::string_view key, const PrefValue& value) override;
  std::string Screenshot(const std::string& file) override;
  std::string Autopilot(int runs, std::string& runsJson) override;
  std::string Ad(const std::string& action, std::string& replyJson) override;

 private:
  Engine& engine_;
  Renderer* renderer_;
  std::function<void()> stepFrame_;
};

}  // namespace ff
