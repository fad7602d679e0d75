/*
 * Plays the game day by day by pressing its on-screen controls, and keeps a ledger of coins,
 * purchases and rewards beside the stored values. Frame drives it all: a full-screen ad comes
 * first, then the pause after a press, then either the wait for the level runs or the step at the
 * front of a queue. StartDay fills the queue with menu steps, SceneLoaded switches between the
 * menu and level phases, and the day's last step calls EndDay. A step answers Next, Wait or Skip
 * and may put further steps in front. FinalCheck adds the ledger to the balances Attach recorded
 * and compares the sums with the store.
 */
#include "app/autopilot/GameAutopilot.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "app/autopilot/Autopilot.h"
#include "content/vehicles/VehicleData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/WindowEvents.h"
#include "engine/os/Clock.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/core/PrefKey.h"
#include "game/level/GameManager.h"
#include "game/level_ui/UIManager.h"
#include "game/menu/DailyRewardHandler.h"
#include "game/menu/MenuPanels.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/Player.h"
#include "game/menu/PlayerSelection.h"
#include "game/menu/RewardPanel.h"
#include "platform/ads/LocalAdService.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"
#include "platform/daily_rewards/DailyRewardsPanel.h"

namespace ff {

namespace {

// How long a person looks at a screen after pressing something before the next press.
constexpr double kPressPause = 0.4;
// The menu settles (panels open, coins written) this long after it comes up.
constexpr double kMenuSettle = 0.6;
// Has to equal Autopilot::kLevelScene: the load of this scene is where the level pilot is given
// its runs.
constexpr const char* kLevelScene = "Gameplay";
constexpr const char* kMenuScene = "Menu";
// The close control of a full-screen ad, drawn by the ad overlay.
constexpr const char* kAdClose = "AdOverlay/FullScreen/Card/Close";

// The whole number a label shows ("1,250" and "x 300" read as 1250 and 300); nullopt with no digits.
std::optional<long long> NumberIn(const std::string& text) {
  // Collects the first run of digits, passing over commas and spaces once it has begun: "+1,250
  // coins" gives 1250, and "10 20" gives 1020.
  std::string digits;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits += c;
    else if (!digits.empty() && c != ',' && c != ' ')
      break;
  if (digits.empty()) return std::nullopt;
  long long v = 0;
  // On overflow from_chars leaves v at 0, so a number too long for long long reads as 0 and not as
  // nullopt.
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return v;
}

bool ReadsAsClaim(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("claim") != std::string::npos || lower.find("collect") != std::string::npos;
}

// The first shown label under an object, the caption a player reads on a control.
std::string CaptionOf(GameObject& o) {
  // The object's own label wins; otherwise the first active label among its children is taken.
  // With neither, the empty result makes ReadsAsClaim answer false.
  if (Label* l = o.Get<Label>(); l && o.IsActive()) return l->Text();
  for (Label* l : o.FindAllInChildren<Label>())
    if (l->gameObject().IsActive()) return l->Text();
  return "";
}

}  // namespace

std::string GameDay::Line() const {
  char buf[320];
  // snprintf cuts the text at the buffer's size and still terminates it. The temporary string
  // behind c_str() lives until the end of this full expression, so the pointer holds for the call.
  std::snprintf(
      buf, sizeof buf,
      "day %d: levels %d (%d complete), coins earned %lld spent %lld, vehicles owned %d (%d bought, %d "
      "upgrades), tasks claimed %d, daily reward %s, videos %d, interstitials %d, app-open ads %d",
      day, levels, completed, earned, spent, owned, purchases, upgrades, tasksClaimed,
      rewardDay > 0 ? ("day " + std::to_string(rewardDay)).c_str() : "none", videos, interstitials,
      appOpenAds);
  return buf;
}

// Negative days count as 0, which Attach turns into Done at once. At least one level is played per
// day, so the level phase has a run to wait for.
GameAutopilot::GameAutopilot(Engine& engine, int days, int levelsPerDay)
    : engine_(engine), dayCount_(std::max(0, days)), levelsPerDay_(std::max(1, levelsPerDay)) {}

GameAutopilot& GameAutopilot::Attach(Engine& engine, int days, int levelsPerDay) {
  // A pilot that is already attached is returned as it is; the days and levelsPerDay passed here
  // are then ignored.
  if (GameAutopilot* a = engine.System<GameAutopilot>()) return *a;
  GameAutopilot& pilot = *engine.AddSystem(std::make_unique<GameAutopilot>(engine, days, levelsPerDay));
  // With zero runs the level pilot counts as finished from the start; SceneLoaded gives it the
  // real number through Restart.
  pilot.levels_ = &Autopilot::Attach(engine, 0);
  // These starting values are read before the first press. FinalCheck adds the ledger to them, so
  // a change made to the store before this point does not count as a difference.
  pilot.startCoins_ = pilot.Coins();
  pilot.startOwned_ = pilot.OwnedVehicles();
  pilot.startPurchases_ = GlobalData::TotalPlayerPurchased.Get();
  pilot.startUpgrades_ = GlobalData::TotalUpgrades.Get();
  pilot.startUnlocked_ = GlobalData::UnlockedLevels.Get();
  if (pilot.dayCount_ == 0) pilot.EnterPhase(Phase::Done);
  return pilot;
}

int GameAutopilot::Coins() const {
  return GlobalData::Coins.Get();
}

bool GameAutopilot::VehicleOwned(int id) const {
  // Vehicle 0 counts as owned with nothing stored; any other needs a nonzero "Car" preference for
  // its number.
  return id == 0 || Prefs::Current().GetInt(PrefKey::WithNumber("Car", id), 0) != 0;
}

int GameAutopilot::OwnedVehicles() const {
  int owned = 0;
  for (const VehicleData& v : VehicleData::Default())
    if (VehicleOwned(v.playerID)) ++owned;
  return owned;
}

void GameAutopilot::Note(const std::string& line) {
  notes_.push_back(line);
  Log::Info("game autopilot: " + line);
  if (onNote) onNote(line);
}

// Pass describeScreen as false when the reason already tells what was on screen, as the level
// pilot's StallReason does. Clearing the queue here is fine from inside a step, because Frame
// takes a step off the queue before running it.
void GameAutopilot::Stall(const std::string& why, bool describeScreen) {
  Note("stopped on day " + std::to_string(today_.day) + ": " + why +
       (describeScreen ? "; on screen: " + Autopilot::OnScreen(engine_) : std::string()));
  EnterPhase(Phase::Stalled);
  steps_.clear();
}

void GameAutopilot::EnterPhase(Phase phase) {
  phase_ = phase;
  // The time limits in Frame count from the phase's start, so phases are changed through this
  // method and not by setting phase_ alone.
  phaseSeconds_ = 0;
}

void GameAutopilot::Queue(std::string what, std::function<Result()> run, double timeout) {
  steps_.push_back({std::move(what), std::move(run), timeout});
}

void GameAutopilot::QueueFront(std::vector<Step> steps) {
  // Walking backwards keeps the given order: A and B put in front of a queue holding C run as A,
  // B, C.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) steps_.push_front(std::move(*it));
}

GameObject* GameAutopilot::Panel(const std::string& name) const {
  std::function<GameObject*(GameObject&)> find = [&](GameObject& o) -> GameObject* {
    // An inactive object ends the search of its whole branch, so a panel that is found has no
    // inactive parent. Where names repeat, the first in depth-first order is returned.
    if (!o.IsActiveSelf()) return nullptr;
    if (o.Name() == name) return &o;
    for (Transform* ch : o.transform().Children())
      if (GameObject* f = find(ch->gameObject())) return f;
    return nullptr;
  };
  for (GameObject* root : engine_.Roots())
    if (GameObject* f = find(*root)) return f;
  return nullptr;
}

Button* GameAutopilot::Control(const std::string& name, GameObject* within) const {
  UISystem& ui = UISystem::Of(engine_);
  // A null `within` searches the whole scene. Callers that pass the result of Panel or TopPanel
  // therefore get a wider search, not an empty one, when that panel is not up.
  std::vector<Button*> buttons = within ? within->FindAllInChildren<Button>() : engine_.FindAll<Button>();
  for (Button* b : buttons)
    if (b->gameObject().Name() == name && b->IsInteractable() && ui.IsShown(b->gameObject())) return b;
  return nullptr;
}

bool GameAutopilot::Press(Button* b) {
  if (!b) return false;
  UISystem& ui = UISystem::Of(engine_);
  // The layout is brought up to date first, because the centre and the hit test below depend on
  // current positions.
  ui.LayoutNow();
  const Vec2 at = ui.CenterOf(b->gameObject());
  GameObject* hit = ui.HitTest(at);
  bool onIt = false;
  // The hit may be a child of the button, such as its caption, so the parents are climbed until
  // the button or the root is reached.
  for (GameObject* o = hit; o && !onIt;
       o = o->transform().Parent() ? &o->transform().Parent()->gameObject() : nullptr)
    onIt = o == &b->gameObject();
  if (!onIt) {
    // A player could not press it; say so, and go on as if they had found a way round.
    Note("\"" + b->gameObject().Path() + "\" is covered by \"" +
         (hit ? hit->Path() : std::string("nothing")) + "\"; pressed directly");
    b->Click();
  } else {
    ui.Tap(at);
  }
  // Frame runs no step until this has passed. It is set on both paths, the tap and the direct
  // click.
  pause_ = kPressPause;
  return true;
}

bool GameAutopilot::MenuReady() const {
  if (engine_.ActiveSceneName() != kMenuScene || !Menu_UI_Manager::ins) return false;
  GameObject* loading = Panel("LoadingScreen");
  return !loading;
}

// A full-screen ad covers the game: wait for its close control (and a rewarded video's end), then press it.
bool GameAutopilot::HandleAds() {
  LocalAdService& ads = LocalAdService::Get();
  const LocalAdService::FullScreenAd* ad = ads.FullScreen();
  if (!ad) {
    // Forgetting the ad here lets the next one be counted and timed from 0.
    adWasOn_ = false;
    return false;
  }
  // The time on screen starts at 0 on an ad's first frame and grows by unscaled time, so it does
  // not depend on the game's time scale.
  adSeconds_ = adWasOn_ ? adSeconds_ + Time::UnscaledDeltaTime() : 0;
  if (adSeconds_ > kAdLimit) {
    Stall("a full-screen ad stayed on screen for " + std::to_string(int(kAdLimit)) + " s");
    return true;
  }
  // Each ad is counted once, on the first frame it is seen. QueueFreeCoins relies on the video
  // count rising here.
  if (!adWasOn_) {
    adWasOn_ = true;
    if (ad->format == AdFormat::Rewarded)
      ++today_.videos;
    else if (ad->format == AdFormat::Interstitial)
      ++today_.interstitials;
    else
      ++today_.appOpenAds;
  }
  // Returning true keeps Frame from going on to the phases and steps while the ad is up.
  if (!ads.CanClose()) return true;
  // A rewarded video is left open until its reward is earned or no video time remains, even if it
  // could be closed sooner.
  if (ad->format == AdFormat::Rewarded && !ad->rewardEarned && ads.SecondsOfVideoLeft() > 0) return true;
  GameObject* close = engine_.FindByPath(kAdClose);
  UISystem& ui = UISystem::Of(engine_);
  if (close && close->IsActive()) {
    ui.LayoutNow();
    ui.Tap(ui.CenterOf(*close));
  }
  // If the control was not found or the tap did not close the ad, the service closes it directly
  // so the day can go on.
  if (ads.FullScreen()) ads.CloseFullScreen();
  pause_ = kPressPause;
  return true;
}

void GameAutopilot::SceneLoaded() {
  if (Done()) return;
  if (engine_.ActiveSceneName() == kLevelScene) {
    // The level scene starts the day's runs only if the pilot itself pressed a start or drive
    // control, which is what runStarted_ records.
    if (phase_ == Phase::Menu && runStarted_) {
      EnterPhase(Phase::Level);
      levels_->Restart(levelsPerDay_);
      // Each finished run: what the result screen showed against what the balance did.
      levels_->onRun = [this](const AutopilotRun& run) {
        ++today_.levels;
        // coinsAtRun_ moves forward after each run, so every run books its own share: balances of
        // 1000, 1300 and 1450 give 300 and then 150.
        const int delta = run.coinsAfter - coinsAtRun_;
        long long shown = 0;
        if (run.completed) {
          ++today_.completed;
          ++completedRuns_;
          if (UIManager* ui = UIManager::instance; ui && ui->goldenCoinsTxt)
            shown = NumberIn(ui->goldenCoinsTxt->Text()).value_or(0);
        }
        // The result pays its gold on top of the fares that flew to the counter during the ride.
        if (delta < shown)
          Note("level " + std::to_string(run.level) + " showed " + std::to_string(shown) +
               " coins; the balance moved by " + std::to_string(delta));
        today_.earned += delta;
        earned_ += delta;
        coinsAtRun_ = run.coinsAfter;
      };
    }
    // Reading the balance as the level loads keeps the day's garage spending out of the first
    // run's earnings.
    coinsAtRun_ = Coins();
  } else if (engine_.ActiveSceneName() == kMenuScene && phase_ == Phase::Leaving) {
    // Coins still flying when the player left land on the way out.
    today_.earned += Coins() - coinsAtRun_;
    earned_ += Coins() - coinsAtRun_;
    // Back in the Menu phase the queue runs again. A step left over from before the level, such as
    // the wait for the level scene, comes first and passes because today_.levels is above 0; the
    // steps added below follow it.
    EnterPhase(Phase::Menu);
    pause_ = kMenuSettle;
    Queue("the menu after the day's levels", [this] { return MenuReady() ? Result::Next : Result::Wait; });
    // The day's play may have completed a task: claim it before leaving.
    QueueTasks();
    Queue("the end of the day", [this] {
      EndDay();
      return Result::Next;
    });
  }
}

void GameAutopilot::StartDay() {
  today_ = GameDay{};
  // Days are numbered from 1, after the days already closed in days_.
  today_.day = static_cast<int>(days_.size()) + 1;
  dayRunning_ = true;
  runStarted_ = false;
  if (today_.day > 1) {
    // The player puts the game away until tomorrow and comes back to it.
    WindowEvents::Raise(WindowEvents::Kind::Minimized);
    // The clock moves between the two window events, so whatever reads it on Restored already sees
    // the next day.
    Clock::AdvanceHours(24);
    WindowEvents::Raise(WindowEvents::Kind::Restored);
  }
  pause_ = kMenuSettle;
  Queue(
      "the menu", [this] { return MenuReady() ? Result::Next : Result::Wait; }, 30);
  // Rewards, tasks and free coins come before the garage, so the coins they bring can be spent
  // there the same day. Playing comes last because it leaves the menu.
  QueueDailyReward();
  QueueTasks();
  QueueFreeCoins();
  QueueProfile();
  QueueGarage();
  QueuePlay();
}

void GameAutopilot::EndDay() {
  today_.owned = OwnedVehicles();
  days_.push_back(today_);
  dayRunning_ = false;
  Log::Info("game autopilot: " + today_.Line());
  if (onDay) onDay(today_);
  // Before the last day the phase stays Menu; with the queue empty and dayRunning_ false, Frame
  // starts the next day.
  if (static_cast<int>(days_.size()) >= dayCount_) EnterPhase(Phase::Done);
}

void GameAutopilot::Frame() {
  if (Done()) return;
  if (HandleAds()) return;
  // Time spent on an ad has already returned above, so it does not count towards a phase's limit.
  // Time spent in a pause does.
  phaseSeconds_ += Time::UnscaledDeltaTime();
  if (pause_ > 0) {
    pause_ -= Time::UnscaledDeltaTime();
    return;
  }
  if (phase_ == Phase::Level) {
    if (levels_->Stalled()) return Stall("the level autopilot stopped: " + levels_->StallReason(), false);
    // Each level is allowed its own run limit plus time for the result screen: two levels at the
    // default 600 s give 1200 s and two allowances.
    const double limit = levelsPerDay_ * (levels_->runLimitSeconds + kResultScreenAllowance);
    if (phaseSeconds_ > limit)
      return Stall("the day's " + std::to_string(levelsPerDay_) + " levels did not finish within " +
                   std::to_string(int(limit)) + " s");
    if (!levels_->Finished()) return;
    // The day's levels are played: back to the menu from the result screen.
    if (Button* home = Control("Home")) {
      // Detached before the press, so no further run is booked through it. Coins that land from
      // here on are booked in SceneLoaded when the menu comes up.
      levels_->onRun = nullptr;
      Press(home);
      EnterPhase(Phase::Leaving);
      // A menu step may still be at the front of the queue; with the count back at 0 it gets its
      // full waiting time after the return.
      stepWaited_ = 0;
      return;
    }
    if ((stepWaited_ += Time::UnscaledDeltaTime()) > 20) return Stall("no Home control on the result screen");
    return;
  }
  if (phase_ == Phase::Leaving) {
    if (phaseSeconds_ > kLeavingLimit)
      Stall("the menu did not come up within " + std::to_string(int(kLeavingLimit)) + " s of pressing Home");
    return;
  }
  if (steps_.empty()) {
    if (!dayRunning_) StartDay();
    return;
  }
  // The step leaves the queue before it runs, because it may put others in front. On Wait it goes
  // back ahead of whatever is there, so a step that calls QueueFront has to answer Next or Skip,
  // or it would run again before its follow-ups.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  Result r = step.run();
  // The step may have stalled the pilot or closed the last day; then it must not be put back in
  // the queue.
  if (Done()) return;
  if (r == Result::Wait) {
    // The count grows over repeated Waits of the same step and returns to 0 when it answers Next
    // or Skip. Steps read it for their own shorter patience, such as 1.5 s for a panel to open.
    stepWaited_ += Time::UnscaledDeltaTime();
    if (stepWaited_ > step.timeout)
      return Stall("waited " + std::to_string(int(step.timeout)) + " s for " + step.what);
    steps_.push_front(std::move(step));
    return;
  }
  stepWaited_ = 0;
  // A missing control is noted once per step name, however many days or garage entries meet it
  // again.
  if (r == Result::Skip && std::find(skipped_.begin(), skipped_.end(), step.what) == skipped_.end()) {
    skipped_.push_back(step.what);
    Note("could not find " + step.what + "; skipping it");
  }
}

GameAutopilot::Result GameAutopilot::ConfirmRewardPopup(const char* what) {
  RewardPanel* popup = RewardPanel::ins;
  // Waiting covers both a popup that is not open yet and one whose Confirm cannot be pressed yet;
  // the step's timeout in Frame ends the wait.
  if (!popup || !popup->IsOpen()) return Result::Wait;
  GameObject* panel = popup->rewardPanel;
  const long long shown = popup->rewardTxt ? NumberIn(popup->rewardTxt->Text()).value_or(0) : 0;
  Button* confirm = Control("Confirm", panel);
  if (!confirm) return Result::Wait;
  // The balance is read just before and just after the press, so the comparison needs the payout
  // to happen within the press itself.
  const int before = Coins();
  Press(confirm);
  const int delta = Coins() - before;
  if (delta != shown)
    Note(std::string(what) + ": the popup showed " + std::to_string(shown) + " coins; the balance moved by " +
         std::to_string(delta));
  // The amount shown is booked, not the amount received. If a popup shows 200 and pays 150, the
  // ledger ends up 50 ahead and FinalCheck reports it.
  today_.earned += shown;
  earned_ += shown;
  return Result::Next;
}

void GameAutopilot::CloseTop() {
  for (const char* name : {"Back", "Close", "Done"})
    if (Button* b = Control(name, TopPanel())) {
      Press(b);
      return;
    }
  if (Input* in = engine_.System<Input>()) in->KeyPress("Escape");
  // Escape does not go through Press, so the pause has to be set here.
  pause_ = kPressPause;
}

GameObject* GameAutopilot::TopPanel() const {
  MenuPanels* panels = engine_.FindFirst<MenuPanels>();
  return panels ? panels->Top() : nullptr;
}

GameAutopilot::Step GameAutopilot::CloseStep(std::string what) {
  return {std::move(what), [this] {
            // Answers Next whether or not a panel was open, so it can be queued as a precaution
            // and does not hold up the queue.
            if (TopPanel()) CloseTop();
            return Result::Next;
          }};
}

void GameAutopilot::QueueDailyReward() {
  Queue("the daily rewards control on the menu", [this] {
    // The calendar may already be on screen (it can open by itself when a day is due).
    for (DailyRewardsPanel* p : engine_.FindAll<DailyRewardsPanel>())
      if (p->gameObject().IsActive()) return Result::Next;
    Button* open = Control("DailyRewards");
    if (!open) return Result::Skip;
    Press(open);
    return Result::Next;
  });
  Queue("the daily rewards calendar and its claim control", [this] {
    DailyRewardsPanel* panel = nullptr;
    for (DailyRewardsPanel* p : engine_.FindAll<DailyRewardsPanel>())
      if (p->gameObject().IsActive()) panel = p;
    if (!panel) {
      // The panel gets 1.5 s to appear. After that a close step is queued before skipping, in case
      // the press opened something else.
      if (stepWaited_ < 1.5) return Result::Wait;
      QueueFront({CloseStep("the rewards panel's close control")});
      return Result::Skip;
    }
    DailyRewardCalendar& cal = DailyRewardCalendar::Instance();
    const int day = cal.StatusNow().claimable;
    Button* claim =
        panel->claimButton && panel->claimButton->IsInteractable() ? panel->claimButton.get() : nullptr;
    if (day > 0 && claim) {
      const DailyReward* reward = cal.GetReward(day);
      const int coins = Coins(), owned = OwnedVehicles();
      // A day with no coins gives a garage vehicle: the third on day 4, the fifth on any other.
      const int gift = reward && reward->amount == 0 ? (day == 4 ? DailyRewardHandler::kDayFourVehicle
                                                                 : DailyRewardHandler::kOtherDayVehicle)
                                                     : -1;
      // Has to be read before the press, since afterwards the gift would look like a vehicle owned
      // all along. A gift already owned adds nothing to expectedGifts_.
      const bool giftNew = gift >= 0 && !VehicleOwned(gift);
      Press(claim);
      const int gained = Coins() - coins, vehicles = OwnedVehicles() - owned;
      const int amount = reward ? reward->amount : 0;
      // The calendar decides whether the claim took: while a day is still claimable, nothing is
      // booked.
      if (cal.StatusNow().claimable != 0) {
        Note("the claim control of daily reward day " + std::to_string(day) + " did not claim it");
      } else {
        today_.rewardDay = day;
        ++rewardClaims_;
        today_.earned += amount;
        earned_ += amount;
        // This counts the vehicles that really appeared, while expectedGifts_ counts those that
        // were due; FinalCheck compares the two.
        rewardVehicles_ += vehicles;
        if (giftNew) {
          ++expectedGifts_;
          if (!VehicleOwned(gift))
            Note("daily reward day " + std::to_string(day) + " gives vehicle " + std::to_string(gift) +
                 ", which is not owned after the claim");
        }
        if (gained != amount)
          Note("daily reward day " + std::to_string(day) + " offered " + std::to_string(amount) +
               " coins; the balance moved by " + std::to_string(gained));
      }
    } else if (day > 0) {
      Note("daily reward day " + std::to_string(day) + " is due but its claim control is not live");
    }
    QueueFront({CloseStep("the daily rewards calendar's close control")});
    return Result::Next;
  });
}

GameAutopilot::Result GameAutopilot::TaskCard() {
  // A shown task card whose control reads as a claim: press it; the popup pays on confirm, and the card may
  // then offer its next task's claim at once.
  for (Component* c : engine_.FindByTypeName("Task"))
    for (Button* b : c->gameObject().FindAllInChildren<Button>()) {
      if (!b->IsInteractable() || !UISystem::Of(engine_).IsShown(b->gameObject())) continue;
      if (!ReadsAsClaim(CaptionOf(b->gameObject()))) continue;
      Press(b);
      ++today_.tasksClaimed;
      ++tasksClaimed_;
      // The card is looked at again after each popup, so two finished tasks run as press, confirm,
      // press, confirm, and a last look that finds no claim.
      QueueFront({{"the reward popup of the task", [this] { return ConfirmRewardPopup("task reward"); }},
                  {"the task card", [this] { return TaskCard(); }}});
      return Result::Next;
    }
  if (engine_.FindByTypeName("Task", true).empty()) return stepWaited_ < 1.5 ? Result::Wait : Result::Skip;
  // The claim control may be on the task panel: open it from the menu's task tile, once.
  if (!taskPanelOpened_) {
    // Set before the tile is looked for, so the panel is tried once per pass even if the tile is
    // missing. After the press, Wait runs this step again with the panel open.
    taskPanelOpened_ = true;
    if (GameObject* tile = Panel("TaskCard"))
      if (Button* go = Control("Go", tile)) {
        Press(go);
        return Result::Wait;
      }
  }
  // No claim after a second is an ordinary result, so the answer is Next and nothing is noted as
  // missing.
  return stepWaited_ < 1.0 ? Result::Wait : Result::Next;
}

void GameAutopilot::QueueTasks() {
  // The reset is a step of its own so that it happens when the queue gets here, not when
  // QueueTasks is called.
  Queue("the task card", [this] {
    taskPanelOpened_ = false;
    return Result::Next;
  });
  Queue("the task card", [this] { return TaskCard(); });
  Queue("the task panel's close control", [this] {
    if (GameObject* tasks = Panel("TasksPanel"))
      for (const char* name : {"Close", "Done", "Back"})
        if (Button* b = Control(name, tasks)) {
          Press(b);
          break;
        }
    return Result::Next;
  });
}

void GameAutopilot::QueueFreeCoins() {
  Queue("the free coins control on the menu", [this] {
    Button* b = Control("FreeCoins");
    if (!b) return Result::Skip;
    // HandleAds raises today_.videos when a video shows, so a count above this value tells the
    // next step that this press brought one.
    videosBefore_ = today_.videos;
    Press(b);
    return Result::Next;
  });
  Queue("a rewarded video after the free coins control", [this] {
    // While the video is on screen Frame does not reach the queue, so the popup is looked for
    // after the ad has closed.
    if (today_.videos > videosBefore_) return ConfirmRewardPopup("free coins");
    // No ad manager (ads switched off), or no video loaded yet: nothing comes.
    return stepWaited_ < 3 ? Result::Wait : Result::Skip;
  });
}

void GameAutopilot::QueueGarage() {
  Queue("the garage control on the menu", [this] {
    Button* open = Control("Garage");
    if (!open) return Result::Skip;
    Press(open);
    return Result::Next;
  });
  Queue("the vehicle entries of the garage", [this] {
    PlayerSelection* garage = PlayerSelection::ins;
    if (!garage || garage->playerBtn.empty() || !garage->gameObject().IsActive()) {
      if (stepWaited_ < 1.5) return Result::Wait;
      QueueFront({CloseStep("the garage panel's close control")});
      return Result::Skip;
    }
    // The buy, upgrade and drive controls are searched for under the garage's parent, so they may
    // sit beside the entries. The steps below keep this raw pointer and rely on the garage staying
    // in the scene until the drive step.
    GameObject* root = garage->gameObject().transform().Parent()
                           ? &garage->gameObject().transform().Parent()->gameObject()
                           : &garage->gameObject();
    std::vector<Step> visit;
    // Three entries give 13 steps: select and buy for each, select and upgrade for each, then the
    // drive step. Each step looks its entry up again by index, since the garage may have changed
    // by the time it runs.
    const int count = static_cast<int>(garage->playerBtn.size());
    // Every entry in turn: buy what is affordable, then one upgrade each where the coins allow.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < count; ++i) {
        visit.push_back({"garage entry " + std::to_string(i), [this, i] {
                           PlayerSelection* g = PlayerSelection::ins;
                           Player* p = g && i < int(g->playerBtn.size()) ? g->playerBtn[i].get() : nullptr;
                           if (!p) return Result::Next;
                           if (g->ActivePlayer() == i) return Result::Next;
                           Button* entry = p->gameObject().Get<Button>();
                           if (!entry || !entry->IsInteractable()) return Result::Skip;
                           Press(entry);
                           return Result::Next;
                         }});
        visit.push_back(
            {pass == 0 ? "the garage's buy control" : "the garage's upgrade control", [this, i, pass, root] {
               PlayerSelection* g = PlayerSelection::ins;
               Player* p = g && i < int(g->playerBtn.size()) ? g->playerBtn[i].get() : nullptr;
               // The controls act on the selected entry. If selecting it did not work, nothing is
               // pressed, so no other vehicle is bought or upgraded by mistake.
               if (!p || g->ActivePlayer() != i) return Result::Next;
               const int coins = Coins();
               if (pass == 0 && p->unlocked.Get() == 0 && coins >= p->price_Coins) {
                 Button* buy = Control("BuyCoins", root);
                 if (!buy) return Result::Skip;
                 Press(buy);
                 // The purchase counts once the entry reads as unlocked. The list price is then
                 // booked, and a different move of the balance is noted.
                 if (p->unlocked.Get() == 0) {
                   Note("pressing buy for " + p->name + " with " + std::to_string(coins) +
                        " coins bought nothing");
                   return Result::Next;
                 }
                 ++purchases_;
                 ++today_.purchases;
                 spent_ += p->price_Coins;
                 today_.spent += p->price_Coins;
                 if (coins - Coins() != p->price_Coins)
                   Note(p->name + " costs " + std::to_string(p->price_Coins) + "; the balance moved by " +
                        std::to_string(coins - Coins()));
               } else if (pass == 1 && p->unlocked.Get() != 0 && coins >= p->price_upgrade) {
                 Button* up = Control("Upgrade", root);
                 if (!up) return Result::Next;  // fully upgraded: the control is gone
                 const int before = p->health_pref.Get();
                 Press(up);
                 // An unchanged health_pref means the press upgraded nothing, so neither a count
                 // nor a cost is booked.
                 if (p->health_pref.Get() == before) return Result::Next;
                 ++upgrades_;
                 ++today_.upgrades;
                 spent_ += p->price_upgrade;
                 today_.spent += p->price_upgrade;
                 if (coins - Coins() != p->price_upgrade)
                   Note("an upgrade of " + p->name + " costs " + std::to_string(p->price_upgrade) +
                        "; the balance moved by " + std::to_string(coins - Coins()));
               }
               return Result::Next;
             }});
      }
    // Drive a different owned vehicle each day: select its entry and press the garage's drive control.
    visit.push_back({"the garage's drive control", [this, root] {
                       PlayerSelection* g = PlayerSelection::ins;
                       if (!g) return Result::Skip;
                       std::vector<int> owned;
                       for (int i = 0; i < int(g->playerBtn.size()); ++i)
                         if (g->playerBtn[i] && g->playerBtn[i]->unlocked.Get() != 0) owned.push_back(i);
                       if (owned.empty()) return Result::Skip;
                       // With entries 0, 2 and 5 owned, days 1 to 4 pick 0, 2, 5 and 0 again.
                       const int pick = owned[(today_.day - 1) % owned.size()];
                       if (g->ActivePlayer() != pick) {
                         if (Button* b = g->playerBtn[pick]->gameObject().Get<Button>()) Press(b);
                         // The step runs again after the press and goes on to the drive control
                         // once the entry reads as selected.
                         return Result::Wait;
                       }
                       Button* drive = Control("Drive", root);
                       if (!drive) return Result::Skip;
                       Press(drive);
                       if (GlobalData::PlayerID.Get() != pick)
                         Note("the drive control did not select vehicle " + std::to_string(pick));
                       // Lets the play and map steps in QueuePlay pass without a press. If this
                       // step is skipped, those two start the level instead.
                       runStarted_ = true;
                       return Result::Next;
                     }});
    QueueFront(std::move(visit));
    return Result::Next;
  });
}

void GameAutopilot::QueueProfile() {
  Queue("the profile control on the menu", [this] {
    Button* open = Control("Profile");
    if (!open) return Result::Skip;
    Press(open);
    return Result::Next;
  });
  Queue("the name field and its apply control on the profile page", [this] {
    GameObject* page = TopPanel();
    UISystem& ui = UISystem::Of(engine_);
    // If several fields are shown, the last one found is used, as the loop does not stop at the
    // first.
    InputField* field = nullptr;
    if (page)
      for (InputField* f : page->FindAllInChildren<InputField>())
        if (f->IsInteractable() && ui.IsShown(f->gameObject())) field = f;
    if (!field) {
      if (stepWaited_ < 1.5) return Result::Wait;
      QueueFront({CloseStep("the profile page's close control")});
      return Result::Skip;
    }
    Button* apply = nullptr;
    for (const char* name : {"Apply", "ApplyName", "Save", "Change", "Ok", "OK", "Confirm"})
      if ((apply = Control(name, page))) break;
    // A name with letters of other scripts (that the game's font draws), a quote and a percent sign, new
    // every day.
    const std::string name =
        "\xD0\xA0\xD0\xB5\xD0\xBA\xD1\x81 \xCE\xA9\xC3\xA9 \"" + std::to_string(today_.day) + "%\"";
    // Tap the field, clear what it holds with Backspace and type, as on a keyboard.
    ui.LayoutNow();
    ui.Tap(ui.CenterOf(field->gameObject()));
    // Typed text goes to the focused field, so focus is set by code if the tap did not bring it.
    if (ui.FocusedField() != field) {
      Note("tapping the profile's name field did not focus it");
      field->Focus();
    }
    // The size in bytes is an upper bound on the presses: a character of two bytes may go with one
    // Backspace, and the loop then ends early on the empty text. It also ends if Backspace removes
    // nothing.
    for (size_t n = field->Text().size(); n > 0 && !field->Text().empty(); --n) ui.Backspace();
    ui.TypeText(name);
    if (apply)
      Press(apply);
    else
      ui.Submit();
    // Replaced every day, so FinalCheck expects the name typed last.
    typedName_ = name;
    QueueFront({CloseStep("the profile page's close control")});
    return Result::Next;
  });
}

void GameAutopilot::QueuePlay() {
  Queue("the play control on the menu", [this] {
    if (runStarted_) return Result::Next;
    Button* play = Control("Play");
    // Waits instead of skipping, because the day cannot go on without a level; a control that does
    // not appear ends in a stall.
    if (!play) return Result::Wait;
    Press(play);
    return Result::Next;
  });
  Queue("the map's start control", [this] {
    if (runStarted_) return Result::Next;
    GameObject* map = Panel("MapPanel");
    Button* start = Control("Start", map);
    if (!start) return Result::Wait;
    Press(start);
    runStarted_ = true;
    return Result::Next;
  });
  Queue(
      "the level scene",
      [this] { return phase_ != Phase::Menu || today_.levels > 0 ? Result::Next : Result::Wait; }, 30);
}

GameAutopilot::Check GameAutopilot::FinalCheck() const {
  Check c;
  auto line = [&c](const std::string& what, long long store, long long expected, const std::string& how) {
    const bool ok = store == expected;
    // One disagreement keeps c.ok false, while the later checks still add their lines.
    c.ok = c.ok && ok;
    c.lines.push_back("check " + what + ": store " + std::to_string(store) + ", " + how + " = " +
                      std::to_string(expected) + (ok ? ": agree" : ": disagree"));
  };
  // 1000 at the start, 700 earned and 500 spent expect 1200 in the store. Level earnings are
  // measured from the balance, while rewards and prices are booked as shown, so a difference can
  // come from a payout or price that was not kept to.
  line("coins", Coins(), startCoins_ + earned_ - spent_,
       std::to_string(startCoins_) + " at start + " + std::to_string(earned_) + " earned - " +
           std::to_string(spent_) + " spent");
  line("vehicles owned", OwnedVehicles(), startOwned_ + purchases_ + rewardVehicles_,
       std::to_string(startOwned_) + " at start + " + std::to_string(purchases_) + " bought + " +
           std::to_string(rewardVehicles_) + " from daily rewards");
  line("vehicle purchases (\"PlayerPurchases\")", GlobalData::TotalPlayerPurchased.Get(),
       startPurchases_ + purchases_,
       std::to_string(startPurchases_) + " at start + " + std::to_string(purchases_));
  line("upgrades (\"PlayerUpgrades\")", GlobalData::TotalUpgrades.Get(), startUpgrades_ + upgrades_,
       std::to_string(startUpgrades_) + " at start + " + std::to_string(upgrades_));
  // Each completed level opens the next, up to 17; past that the progress goes back to 6.
  int opened = startUnlocked_;
  // Starting from 16 with two levels completed, the count goes to 17 and then to 6.
  for (int i = 0; i < completedRuns_; ++i) opened = opened <= 16 ? opened + 1 : 6;
  line("levels opened (\"UnlockedLevels\")", GlobalData::UnlockedLevels.Get(), opened,
       std::to_string(startUnlocked_) + " at start and " + std::to_string(completedRuns_) + " completed");
  line("vehicles from daily rewards", rewardVehicles_, expectedGifts_,
       "vehicle days claimed for a vehicle not yet owned");
  // The calendar's own record: the day of its run claimed last.
  int lastDay = 0;
  // Days without a claim hold 0 and are passed over, so the latest claimed day remains.
  for (const GameDay& d : days_)
    if (d.rewardDay > 0) lastDay = d.rewardDay;
  // Without a claim in this session the stored day would be an earlier one, so there is nothing to
  // compare.
  if (rewardClaims_ > 0)
    line("daily reward day claimed last",
         Prefs::Current().GetInt(std::string(DailyRewardCalendar::kLastClaimedKey), 0), lastDay,
         std::to_string(rewardClaims_) + " claims, the last of day " + std::to_string(lastDay));
  if (!typedName_.empty()) {
    const std::string stored = Prefs::Current().GetString("ProfileName", "Player");
    const bool ok = stored == typedName_;
    c.ok = c.ok && ok;
    c.lines.push_back("check profile name: store \"" + stored + "\", typed \"" + typedName_ + "\"" +
                      (ok ? ": agree" : ": disagree"));
  }
  return c;
}

}  // namespace ff
