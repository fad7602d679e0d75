#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/autopilot/ChaseAvoidance.h"
#include "content/world/ParkData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/level/CoinPickup.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level/Quest.h"
#include "game/level_ui/UIManager.h"
#include "platform/ads/LocalAdService.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"

namespace ff {

namespace {

// How far toward a waiting passenger the taxi stops, off the road's centre line.
constexpr float kPickupOffset = 2.5f;
// Speed through a coin of a bonus level.
constexpr float kCoinKmh = 35;
// After this long without moving while it wants to, the taxi backs up a little and plans again.
constexpr float kStuckSeconds = 2.5f;
constexpr float kReverseSeconds = 1.2f;
// A result screen whose Next or Retry control does not come up within this long after the end leaves the run
// unfinished: it is reported as failed and the pilot stops.
constexpr float kResultWaitSeconds = 15;
// A level scene that shows no start control within this long is driven without one.
constexpr float kNoStartSeconds = 3;
// How often the pilot looks at the scene again for a better target while driving.
constexpr float kPlanSeconds = 0.25f;
// Cruising speed of a trophy run, where the police chase the taxi.
constexpr float kTrophyCruiseKmh = 100;
// ... and it brakes late and hard for the zone, before the police catch up with a slowing taxi.
constexpr float kTrophyStopDecel = 6.0f;

}  // namespace

std::string AutopilotRun::Line() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "level %d %s %.1f s coins %d", level, completed ? "complete" : "failed",
                seconds, coinsAfter);
  return buf;
}

std::string AutopilotRun::Json() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"level\":%d,\"result\":\"%s\",\"seconds\":%.2f,\"coins\":%d}", level,
                completed ? "complete" : "failed", seconds, coinsAfter);
  return buf;
}

Autopilot::Autopilot(int runs) : runs_(runs < 0 ? 0 : runs) {}

void Autopilot::Restart(int runs) {
  runs_ = runs < 0 ? 0 : runs;
  results_.clear();
  released_ = false;
  stalled_ = false;
  stallReason_.clear();
  SceneLoaded();
}

Autopilot& Autopilot::Attach(Engine& engine, int runs) {
  if (Autopilot* a = engine.System<Autopilot>()) return *a;
  return *engine.AddSystem(std::make_unique<Autopilot>(runs));
}

void Autopilot::SceneLoaded() {
  hasTarget_ = false;
  follower_.Clear();
  startPressed_ = false;
  runEnded_ = false;
  recorded_ = false;
  runSeconds_ = 0;
  endedFor_ = 0;
  stuckFor_ = 0;
  reverseFor_ = 0;
  level_ = GameManager::instace ? GameManager::instace->PlayedLevel() : -1;
  activity_ = "waiting";
  follower_.cruiseKmh = RouteFollower{}.cruiseKmh;
  follower_.stopDecel = RouteFollower{}.stopDecel;
  gathered_ = false;
  passengers_.clear();
  coins_.clear();
  planIn_ = 0;
}

Button* Autopilot::ActiveButton(Engine& engine, const char* name) {
  for (Button* b : engine.FindAll<Button>())
    if (b->gameObject().Name() == name && b->IsInteractable()) return b;
  return nullptr;
}

void Autopilot::HoldKey(const char* key, bool down) {
  Input* in = Input::Current();
  if (!in || in->IsHeld(key) == down) return;
  if (down)
    in->KeyDown(key);
  else
    in->KeyUp(key);
}

namespace {

// -1, 0 or 1 on this step for a push of v in [-1, 1], so that over the steps the share held matches |v|.
int Dither(float& duty, float v) {
  duty += std::fabs(v);
  if (duty < 1) return 0;
  duty -= 1;
  return v < 0 ? -1 : 1;
}

}  // namespace

void Autopilot::Drive(const DriveCommand& c) {
  if (controls == Controls::Keys) {
    int steer = Dither(steerDuty_, c.steer), throttle = Dither(throttleDuty_, c.throttle);
    HoldKey("Left", steer < 0);
    HoldKey("Right", steer > 0);
    HoldKey("Up", throttle > 0);
    HoldKey("Down", throttle < 0);
    HoldKey("Space", c.handbrake > 0.5f);
    return;
  }
  if (controls == Controls::Pad) {
    if (Input* in = Input::Current()) {
      in->SetStick(c.steer, 0);
      in->SetTriggers(std::max(0.0f, -c.throttle), std::max(0.0f, c.throttle));
    }
    HoldKey("PadX", c.handbrake > 0.5f);
    return;
  }
  InputAxes::Set(AxisNames::kHorizontal, c.steer);
  InputAxes::Set(AxisNames::kVertical, c.throttle);
  InputAxes::Set(AxisNames::kHandbrake, c.handbrake);
}

void Autopilot::PressFocused() {
  if (pressIn_ > 0) return;
  pressIn_ = 0.5f;
  if (Input* in = Input::Current()) in->KeyPress(controls == Controls::Pad ? "PadA" : "Return");
}

void Autopilot::Frame() {
  if (stalled_) return;
  pressIn_ -= Time::UnscaledDeltaTime();
  // A full-screen ad over the game is closed as soon as its close control shows, as a player would; a
  // rewarded video plays to its end first, or it pays nothing.
  LocalAdService& ads = LocalAdService::Get();
  if (const LocalAdService::FullScreenAd* ad = ads.FullScreen()) {
    if (ad->format != AdFormat::Rewarded || ad->rewardEarned || ads.SecondsOfVideoLeft() <= 0) {
      if (controls == Controls::Axes)
        ads.CloseFullScreen();
      else if (ads.CanClose())
        PressFocused();
    }
    return;
  }
  if (Finished()) {
    if (!released_) Drive({0, 0, 0});
    released_ = true;
    return;
  }
  GameManager* gm = GameManager::instace;
  if (!gm) return;
  Engine& engine = gm->gameObject().engine();
  if (level_ < 0) level_ = gm->PlayedLevel();

  if (!runEnded_) {
    runSeconds_ += Time::DeltaTime();
    if (!gm->RunEnded() && runSeconds_ > runLimitSeconds) {
      AutopilotRun run;
      run.level = level_;
      run.seconds = runSeconds_;
      run.coinsAfter = GlobalData::Coins;
      Record(run);
      return Stall(engine, "level " + std::to_string(level_) + " did not end within " +
                               std::to_string(static_cast<int>(runLimitSeconds)) + " s (the pilot was at \"" +
                               activity_ + "\")");
    }
    if (gm->RunEnded()) {
      runEnded_ = true;
      activity_ = "ended";
      Drive({0, 0, 1});
    } else if (!startPressed_) {
      if (Button* start = ActiveButton(engine, "Start")) {
        activity_ = "start";
        if (controls == Controls::Axes) {
          start->Click();
          startPressed_ = true;
        } else {
          PressFocused();  // again until the panel goes
        }
      } else if (activity_ == "start" || runSeconds_ > kNoStartSeconds) {
        startPressed_ = true;  // a level scene without an instruction panel: just drive
      }
    }
    return;
  }

  endedFor_ += Time::UnscaledDeltaTime();
  UIManager* ui = UIManager::instance;
  bool won = ui && ((ui->questCompletePanel && ui->questCompletePanel->IsActive()) ||
                    (ui->fadeQuestCompletePanel && ui->fadeQuestCompletePanel->IsActive()));
  Button* next = ActiveButton(engine, "Next");
  Button* retry = ActiveButton(engine, "Retry");
  if (!next && !retry && endedFor_ < kResultWaitSeconds) return;
  Button* control = next ? next : retry;
  if (!recorded_) {
    AutopilotRun run;
    run.level = level_;
    // Without a control to go on with, the pilot cannot finish the run, whatever the screen shows.
    run.completed = control && (next != nullptr || (won && !retry));
    run.seconds = runSeconds_;
    run.coinsAfter = GlobalData::Coins;
    Record(run);
  }
  if (!control) {
    // The pilot only presses what a player could press; with nothing to press it stops here.
    return Stall(engine, "no Next or Retry control came up within " +
                             std::to_string(static_cast<int>(kResultWaitSeconds)) + " s of the run's end");
  }
  if (Finished()) return;
  if (controls == Controls::Axes)
    control->Click();
  else
    PressFocused();
}

void Autopilot::Record(const AutopilotRun& run) {
  results_.push_back(run);
  recorded_ = true;
  Log::Info("autopilot: " + run.Line());
  if (onRun) onRun(run);
}

void Autopilot::Stall(Engine& engine, const std::string& why) {
  stalled_ = true;
  activity_ = "stalled";
  stallReason_ = why + "; on screen: " + OnScreen(engine);
  Log::Error("autopilot: " + stallReason_ + "; stopping");
  Drive({0, 0, 0});
}

std::string Autopilot::OnScreen(Engine& engine) {
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  std::string out = "scene \"" + engine.ActiveSceneName() + "\"";
  if (const LocalAdService::FullScreenAd* ad = LocalAdService::Get().FullScreen())
    out += ad->format == AdFormat::Rewarded       ? ", a rewarded video"
           : ad->format == AdFormat::Interstitial ? ", an interstitial"
                                                  : ", an app-open ad";
  std::string texts, controls;
  for (Label* l : engine.FindAll<Label>()) {
    const std::string t = l->PlainText();
    if (t.empty() || !ui.IsShown(l->gameObject())) continue;
    texts += (texts.empty() ? "" : ", ") + ("\"" + t + "\"");
  }
  for (Button* b : engine.FindAll<Button>())
    if (b->IsInteractable() && ui.IsShown(b->gameObject()))
      controls += (controls.empty() ? "" : ", ") + b->gameObject().Path();
  out += "; texts " + (texts.empty() ? std::string("none") : texts);
  out += "; controls " + (controls.empty() ? std::string("none") : controls);
  return out;
}

bool Autopilot::ChooseTarget(Target& out) {
  GameManager* gm = GameManager::instace;
  if (!gm || !gm->currentPlayer) return false;
  Engine& engine = gm->gameObject().engine();
  auto* taxi = gm->currentPlayer->gameObject().Get<PlayerController>();
  if (!taxi) return false;
  const RoadNetwork& roads = ParkData::DefaultNetwork();
  Transform& car = gm->currentPlayer->gameObject().transform();
  auto routeLength = [&](const Vec3& p) {
    return RoadNetwork::PathLength(roads.RouteAhead(car.Position(), car.Forward(), p));
  };
  Level* level = gm->CurrentLevel();
  Quest* quest = gm->currentQuest;
  if (!gathered_) {
    for (PassengerController* p : engine.FindAll<PassengerController>()) passengers_.push_back(p);
    for (CoinPickup* c : engine.FindAll<CoinPickup>()) coins_.push_back(c);
    gathered_ = true;
  }

  if (quest && quest->isBonusLevel) {
    activity_ = "coins";
    float best = std::numeric_limits<float>::infinity();
    for (CoinPickup* c : coins_) {
      if (!c || c->Collected() || !c->gameObject().IsActive()) continue;
      float d = routeLength(c->transform().Position());
      if (d < best) {
        best = d;
        out = Target{c, roads.Nearest(c->transform().Position()).position, kCoinKmh};
      }
    }
    return best < std::numeric_limits<float>::infinity();
  }

  if (level && level->trophyLevel) {
    activity_ = "trophy";
    follower_.cruiseKmh = kTrophyCruiseKmh;
    follower_.stopDecel = kTrophyStopDecel;
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<DropLocation>& z : level->dropLocations) {
      if (!z || !z->gameObject().IsActive()) continue;
      float d = routeLength(z->transform().Position());
      if (d < best) {
        best = d;
        out = Target{z.get(), roads.Nearest(z->transform().Position()).position, 0};
      }
    }
    return best < std::numeric_limits<float>::infinity();
  }

  if (taxi->taxiOccupied) {
    activity_ = "deliver";
    int i = taxi->droppingPassengerIndex;
    if (i < 0 || i >= static_cast<int>(taxi->currentPassengers.size())) return false;
    PassengerController* p = taxi->currentPassengers[i];
    if (!p || !p->p_DropLocation || !p->p_DropLocation->gameObject().IsActive()) return false;
    Vec3 zone = p->p_DropLocation->transform().Position();
    out = Target{p->p_DropLocation.get(), roads.Nearest(zone).position, 0};
    return true;
  }

  activity_ = "pickup";
  float best = std::numeric_limits<float>::infinity();
  for (PassengerController* p : passengers_) {
    if (!p || p->PassengerTriggered()) continue;
    Vec3 where = p->transform().Position();
    float d = routeLength(where);
    if (d < best) {
      best = d;
      Vec3 road = roads.Nearest(where).position;
      Vec3 side = Vec3(where.x - road.x, 0, where.z - road.z);
      float len = side.Length();
      Vec3 stop = len > 0.01f ? road + side / len * std::min(kPickupOffset, len) : road;
      out = Target{p, stop, 0};
    }
  }
  return best < std::numeric_limits<float>::infinity();
}

void Autopilot::SetTarget(const Target& t) {
  GameManager* gm = GameManager::instace;
  Transform& car = gm->currentPlayer->gameObject().transform();
  const RoadNetwork& roads = ParkData::DefaultNetwork();
  std::vector<Vec3> path = roads.RouteAhead(car.Position(), car.Forward(), t.point);
  if (path.empty()) path = {car.Position(), t.point};
  // The route ends on the centre line; the stop itself may lie beside it.
  if (RoadNetwork::GroundDistance(path.back(), t.point) > 0.05f) path.push_back(t.point);
  follower_.SetPath(std::move(path));
  follower_.endKmh = t.endKmh;
  target_ = t;
  hasTarget_ = true;
}

void Autopilot::Plan() {
  if (hasTarget_ && (planIn_ -= Time::FixedStep) > 0) return;
  planIn_ = kPlanSeconds;
  Target t;
  if (!ChooseTarget(t)) {
    hasTarget_ = false;
    follower_.Clear();
    return;
  }
  if (!hasTarget_ || t.key != target_.key || RoadNetwork::GroundDistance(t.point, target_.point) > 1.0f)
    SetTarget(t);
}

void Autopilot::PhysicsStep(float fixedStep) {
  if (Done() || runEnded_) return;
  GameManager* gm = GameManager::instace;
  if (!gm || !gm->currentPlayer || gm->RunEnded() || !startPressed_) return;
  GameObject& carObj = gm->currentPlayer->gameObject();
  auto* car = carObj.Get<CarController>();
  auto* taxi = carObj.Get<PlayerController>();
  if (!car || !taxi) return;

  // Boarding and getting out take the controls away; let go and wait.
  if (!car->canControl || gm->Phase() == RunPhase::Boarding) {
    activity_ = gm->Phase() == RunPhase::Delivering ? "dropping" : "boarding";
    hasTarget_ = false;
    stuckFor_ = reverseFor_ = 0;
    Drive({0, 0, 1});
    return;
  }

  if (reverseFor_ > 0) {
    reverseFor_ -= fixedStep;
    Drive({-lastSteer_, -0.6f, 0});
    if (reverseFor_ <= 0) hasTarget_ = false;  // plan again from where it ended up
    return;
  }

  // Steering is planned for this car's own wheelbase: a long car planned as a short one runs wide out of
  // every bend.
  if (car->wheels.Complete())
    follower_.wheelbase = std::max(1.0f, std::fabs(car->wheels.frontLeft->transform().LocalPosition().z -
                                                   car->wheels.rearLeft->transform().LocalPosition().z));
  Plan();
  CarState s{carObj.transform().Position(), carObj.transform().Forward(), car->ForwardSpeed()};
  DriveCommand c = follower_.Step(s);
  // Far off the route (pushed away, or a bad start): plan a fresh one from here.
  if (hasTarget_ && follower_.Offset() > 8.0f) {
    SetTarget(target_);
    c = follower_.Step(s);
  }
  // A trophy run: keep out of the way of police cars coming at the taxi.
  if (activity_ == "trophy" && hasTarget_) {
    static const ChaseAvoidance avoid;
    c = avoid.Adjust(s, c, ChaseAvoidance::Chasers(carObj.engine()), follower_.Remaining());
  }
  if (hasTarget_ && follower_.TargetKmh() > 5 && std::fabs(s.forwardKmh) < 1.0f) {
    stuckFor_ += fixedStep;
    if (stuckFor_ > kStuckSeconds) {
      stuckFor_ = 0;
      reverseFor_ = kReverseSeconds;
      lastSteer_ = c.steer;
    }
  } else {
    stuckFor_ = 0;
  }
  Drive(c);
}

}  // namespace ff
