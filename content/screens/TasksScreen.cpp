/*
 * Turns the task data into two cards, a full one on the task panel and a summary on the main
 * panel, which hold the same list. Making the list also requests the reward pictures; those not
 * made before are queued on a shared painter instead of being painted right away. Build then takes
 * that painter and hands it to PaintedLater, so the list has to be made before the handover. The
 * daily task manager gets the panels it moves between, and the garage panel gets its appearing
 * animation.
 */
#include "content/screens/TasksScreen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "content/art/BackgroundPainter.h"
#include "content/art/TaskArt.h"
#include "content/screens/RewardPopup.h"
#include "engine/anim/AnimClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Theme.h"
#include "game/menu/DailyTaskManager.h"
#include "game/menu/TaskCardRefresh.h"

namespace ff {

namespace {

constexpr int kPictureSize = 240;
constexpr float kAppearSeconds = 0.28f;
constexpr float kAppearFrom = 0.92f;

// The pictures of the tasks painted so far, and the painter of those still being painted: only the task
// panel shows them, so they are painted after the menu's first frame (PaintedLater).
std::shared_ptr<BackgroundPainter>& Pending() {
  // Returned by reference so that PictureOf can put a new painter in and Build can take it out.
  static std::shared_ptr<BackgroundPainter> painter;
  return painter;
}

// Gives the sprite for a picture name, making it at most once. The sprite is stored before its
// pixels are painted, so a second task with the same picture shares it even while the painting is
// pending. The coins are the popup's own sprite and need no painter.
std::shared_ptr<Sprite> PictureOf(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Sprite>> made;
  if (name == "coins") return RewardPopup::CoinStackSprite();
  auto& sprite = made[name];
  if (sprite) return sprite;
  std::shared_ptr<BackgroundPainter>& painter = Pending();
  // A painter that has already started gets no further jobs; a fresh one collects them.
  if (!painter || painter->Started()) painter = std::make_shared<BackgroundPainter>();
  sprite = painter->Later("Task " + name, kPictureSize, kPictureSize,
                          [name] { return TaskArt::Picture(name, kPictureSize)->pixels; });
  return sprite;
}

// The garage screen's "Appear" state: a short grow to full size in real time, then it rests.
void AddAppear(GameObject& garage) {
  auto* animator = garage.Add<Animator>();
  animator->useUnscaledTime = true;
  animator->applyIK = false;
  animator->AddState("Shown", 1).Loop();
  // The state's name is the manager's own constant, so the two cannot drift apart.
  animator->AddState(DailyTaskManager::kAppearState, kAppearSeconds)
      .Clip(std::make_shared<AnimClip>("Appear",
                                       [](Animator& a, float t) {
                                         // Fast at first and slowing to the end: at t = 0.5, e = 1
                                         // - 0.25 = 0.75 and the scale is 0.92 + 0.08 * 0.75 =
                                         // 0.98. At t = 1 it is exactly full size.
                                         float e = 1 - (1 - t) * (1 - t);
                                         float s = kAppearFrom + (1 - kAppearFrom) * std::min(1.0f, e);
                                         a.transform().SetLocalScale({s, s, 1});
                                       }))
      .ToAtEnd("Shown");
}

}  // namespace

// Keeps the data's order. The pictures are requested along the way, which is what fills the
// pending painter.
std::vector<Task::Tasks> TasksScreen::TasksOf(const TasksData& data) {
  std::vector<Task::Tasks> out;
  for (const TasksData::Entry& e : data.tasks) {
    const int kind = TasksData::KindValue(e.kind);
    // A negative value marks a kind without a number; skipping it keeps the cast below to known
    // kinds.
    if (kind < 0) continue;
    Task::Tasks t;
    t.type = static_cast<Task::Tasks::Type>(kind);
    t.targetName = e.targetName;
    t.targetCount = e.target;
    t.rewardAmount = e.reward;
    t.rewardSprite = PictureOf(e.picture);
    out.push_back(std::move(t));
  }
  return out;
}

// Returns null with a warning when the style or its picture is missing, so a caller's sprite may
// be empty. A style without a colour gives an unchanged copy.
std::shared_ptr<Sprite> TasksScreen::Painted(const Theme& theme, const std::string& style) {
  const Theme::Style* s = theme.FindStyle(style);
  if (!s || !s->sprite) {
    Log::Warning("TasksScreen: the style \"" + style + "\" has no picture");
    return nullptr;
  }
  const Color c = s->color.value_or(Color::White());
  // The work is done on a copy because the style's sprite belongs to the theme, where other
  // widgets may use it.
  auto out = std::make_shared<Sprite>(*s->sprite);
  out->name = s->sprite->name + "-" + style;
  // Steps by whole four-byte pixels; the bound also covers a picture without pixels. Colour parts
  // are expected within 0 to 1, so that 255 * 0.5 = 127.5 rounds to 128 and no result leaves the
  // byte's range.
  for (size_t i = 0; i + 3 < out->pixels.size(); i += 4) {
    out->pixels[i] = static_cast<uint8_t>(std::lround(out->pixels[i] * c.r));
    out->pixels[i + 1] = static_cast<uint8_t>(std::lround(out->pixels[i + 1] * c.g));
    out->pixels[i + 2] = static_cast<uint8_t>(std::lround(out->pixels[i + 2] * c.b));
    out->pixels[i + 3] = static_cast<uint8_t>(std::lround(out->pixels[i + 3] * c.a));
  }
  return out;
}

// The returned cards belong to the layout's objects; the caller only borrows the pointers.
TasksScreen::Built TasksScreen::Build(Layout& layout, const Theme& theme, const std::string& ui,
                                      const TasksData& data, GameObject& managers, GameObject& garagePanel) {
  layout.Load(ui + "menu_tasks.json", layout.Object("tasksContent").transform());
  const std::vector<Task::Tasks> list = TasksOf(data);
  Built built;

  GameObject& cardObject = layout.Object("panelTaskCard");
  Task* card = cardObject.Add<Task>();
  layout.Bind(card->taskTxt, "panelTaskTxt");
  layout.Bind(card->rewardTxt, "panelRewardTxt");
  layout.Bind(card->progressTxt, "panelProgressTxt");
  layout.Bind(card->rewardImg, "panelRewardImg");
  card->rewardImg->preserveAspect = true;
  layout.Bind(card->highlighter, "panelTaskGlow");
  card->claimSprite = Painted(theme, "task.claim");
  card->notAvailableSprite = Painted(theme, "task.notAvailable");
  // The swapped backgrounds carry their own colour.
  layout.Get<Image>("panelTaskButton").color = Color::White();
  card->tasks = list;
  built.card = card;

  // The main panel's tile shows the same task; its own button opens the task panel.
  Task* summary = layout.Object("taskSummary").Add<Task>();
  layout.Bind(summary->taskTxt, "taskText");
  // A long task in the small tile takes a smaller font rather than running into the reward below it (every
  // layout label does).
  layout.Bind(summary->rewardTxt, "mainTaskReward");
  layout.Bind(summary->progressTxt, "mainTaskProgress");
  layout.Bind(summary->highlighter, "mainTaskGlow");
  summary->tasks = list;
  built.summary = summary;

  auto* manager = managers.Add<DailyTaskManager>();
  manager->park = &garagePanel;
  layout.Bind(manager->dailyTasks, "tasksPanel");
  layout.Bind(manager->menu, "mainPanel");
  AddAppear(garagePanel);

  // The exchange empties the shared slot, so tasks listed later start a new painter. When all
  // pictures had been made before, there is no painter and nothing to schedule.
  if (std::shared_ptr<BackgroundPainter> painter = std::exchange(Pending(), nullptr))
    PaintedLater::Create("TaskPictures", painter).showing.emplace_back(&layout.Object("tasksPanel"));

  // Either panel refreshes both cards, so the tile and the full card are brought up to date
  // together.
  auto* onTasks = layout.Object("tasksPanel").Add<TaskCardRefresh>();
  onTasks->cards = {card, summary};
  garagePanel.Add<TaskCardRefresh>()->cards = {card, summary};
  return built;
}

}  // namespace ff
