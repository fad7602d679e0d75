#pragma once
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace ff::testing {

// Taps the control at path the way a player would: at its centre, which must not be covered by another
// control; then runs one frame of 1/60 s. A failure names the path and what covers it.
void Click(Engine& engine, const std::string& path);

}  // namespace ff::testing

namespace ff::testing {

// Every control a player could press now (shown, interactable, its centre reaching it once the covering
// canvas is ignored) whose rectangle meets one of the children of the object at coverPath, the things that
// cover the screen, one line each ("LevelUI/QuestFailPanel/Card/Home under Banner1"). Empty when nothing
// covers a control or nothing is at coverPath.
std::vector<std::string> ControlsUnder(Engine& engine, const std::string& coverPath);

}  // namespace ff::testing
