/*
 * Runs a small state machine that decides which driving hint the banner shows. OnFrame moves step_
 * on from the taxi's speed, its distance to waiting passengers and the drop-off zone, and the
 * phase of the run. Those moves go through Show, which also resets shown_, so the timed steps
 * count from the moment their hint appeared. Done is final: OnFrame returns at once there, which
 * is also how OnStarted turns the hints off for a level that has none.
 */
#include "game/level_ui/LevelHints.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level/RoadNetwork.h"
#include "game/level_ui/RouteGuide.h"
#include "platform/vehicle/CarController.h"

namespace ff {

void LevelHints::OnStarted() {
  GameManager* gm = GameManager::instace;
  Level* lv = gm ? gm->CurrentLevel() : nullptr;
  bool hinted = gm && gm->PlayedLevel() == level && lv && !lv->trophyLevel && lv->passengersCount > 0;
  if (panel) panel->SetActive(false);
  if (!hinted) step_ = Step::Done;
}

void LevelHints::Show(Step step, const std::string& t) {
  step_ = step;
  shown_ = 0;
  // BetweenHints and Done have no text of their own: the panel is hidden and the label keeps its
  // old words.
  bool on = step == Step::Drive || step == Step::StopAtPassenger || step == Step::FollowArrow;
  if (text && on) text->SetText(t);
  // Switched on again for each hint, so its opening animation plays.
  if (panel) {
    panel->SetActive(false);
    panel->SetActive(on);
  }
}

const std::string& LevelHints::DriveText() const {
  Input* in = Input::Current();
  bool pad = in && in->LastDevice() == Input::Device::Pad;
  return pad && !drivePadText.empty() ? drivePadText : driveText;
}

void LevelHints::OnFrame() {
  if (step_ == Step::Done) return;
  GameManager* gm = GameManager::instace;
  PlayerController* taxi = guide ? guide->Taxi() : nullptr;
  // A missing taxi only pauses the hints, with shown_ standing still, whereas an ended run
  // finishes them for good.
  if (!gm || gm->RunEnded() || !taxi) {
    if (gm && gm->RunEnded()) Show(Step::Done, "");
    return;
  }
  shown_ += Time::DeltaTime();
  Vec3 at = taxi->transform().Position();
  auto nearWaiting = [&] {
    for (PassengerController* p : guide->WaitingPassengers())
      if (RoadNetwork::GroundDistance(p->transform().Position(), at) < nearPassenger) return true;
    return false;
  };
  switch (step_) {
    case Step::WaitForDrive:
      if (!controls || controls->IsActive()) Show(Step::Drive, DriveText());
      break;
    case Step::Drive: {
      if (text && text->text != DriveText()) text->SetText(DriveText());  // a pad picked up meanwhile
      CarController* car = taxi->Car();
      bool underWay = car && car->Speed() >= underWayKmh;
      // A waiting passenger close by ends this hint even before minShowSeconds, making room for
      // the pick-up hint.
      if ((underWay && shown_ >= minShowSeconds) || nearWaiting()) Show(Step::BetweenHints, "");
      break;
    }
    // The arrow is tested first, so a delivery wins over another passenger waiting nearby.
    case Step::BetweenHints:
      if (taxi->ArrowActivated)
        Show(Step::FollowArrow, arrowText);
      else if (nearWaiting() && gm->Phase() != RunPhase::Boarding)
        Show(Step::StopAtPassenger, stopText);
      break;
    case Step::StopAtPassenger:
      // Going back to BetweenHints rather than on to the next step lets this hint return for a
      // later passenger.
      if (gm->Phase() == RunPhase::Boarding || taxi->ArrowActivated || !nearWaiting())
        Show(Step::BetweenHints, "");
      break;
    case Step::FollowArrow: {
      DropLocation* zone = guide->ActiveZone();
      bool near = zone && RoadNetwork::GroundDistance(zone->transform().Position(), at) < nearZone;
      if (near || shown_ >= arrowSeconds || !taxi->ArrowActivated) Show(Step::Done, "");
      break;
    }
    case Step::Done:
      break;
  }
}

}  // namespace ff
