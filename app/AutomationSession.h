#pragma once
#include <string>
#include <string_view>

#include "app/AutomationCommand.h"

namespace ff {

class Engine;
class AutomationHost;

// Runs automation commands against a running engine: one line in, one JSON reply line out,
// {"ok":true,"value":...} or {"ok":false,"error":"..."}. Nothing a caller sends can crash the game.
//
// A PATH names an object by the names from its scene root joined with "/" ("HUD/Speed/Text"); quote a word
// that holds spaces. Commands and the value of their reply:
//   frames N                 run N frames                                  -> frame count so far
//   seconds S                run frames until S s of unscaled time passed  -> unscaled seconds so far
//   scene                                                                  -> {"name", "index"}
//   load NAME|INDEX          load a scene and run the frame that builds it -> {"name", "index"}
//   tree [PATH]              objects with "activeSelf", "active", "tag", "components", "children"
//                            (all roots as a list, or the one object)
//   find TYPE                paths of live objects, active or not, with a component of that type -> list
//   get PATH                 "path", "activeSelf", "active", "tag", "position", "rotation" (x, y, z, w),
//                            "euler", "components", and for UI controls "text", "shown" (a label's text as
//                            drawn, in the current language), "fillAmount", "opacity", "interactable",
//                            "sliderValue", "inputText", and for UI elements "rect" ([x, y, width, height] on
//                            screen, reference pixels, 1920 x 1080, y down) and "center": the [x, y]
//                            reference pixels that click presses
//   click PATH               a pointer press and release at the control's centre -> {"x", "y", "hit"}
//   tap X Y                  the same at reference pixels (1920 x 1080, y down) -> {"x", "y", "hit"}
//   key NAME down|up|press   an input key event                            -> null
//   axis NAME VALUE          the code value of an input axis               -> the axis' value now
//   type PATH TEXT           focus a field, replace its text, submit       -> the field's text
//   slide PATH VALUE         set a slider                                  -> its value (clamped)
//   pref get KIND KEY        KIND int, float or string                     -> the stored value or default
//   pref set KIND KEY VALUE  write and commit                              -> the value written
//   log                      diagnostic lines since the last `log`         -> list
//   timescale [VALUE]        read or set the time scale                    -> the time scale
//   call TYPE OPERATION      a registered operation of the first live component of TYPE -> null
//   screenshot FILE          write the frame as PNG (needs a window)       -> FILE
//   autopilot RUNS           the autopilot plays RUNS level runs (Next after each end), starting in the level
//                            scene (loaded when another scene is up)       -> list of {"level", "result",
//                                                                             "seconds", "coins"}
//   analytics events [N]     the last N (default 100) events the analytics service wrote, oldest first
//                            -> {"file", "collection", "events": [{"time", "session", "event",
//                               "properties"}]}
//   clock                    the game's current UTC time                   -> "2026-12-24T15:20:07Z"
//   clock advance HOURS      move the game's clock (negative turns it back) -> the new UTC time
//   ad                       the ads on screen: {"fullScreen": null or {"format", "unit", "network",
//                            "closable", "closeIn", "videoLeft", "rewardEarned"}, "banners": [{"size",
//                            "position", "unit", "network", "rect" (as get's)}]}
//   ad close                 press the full-screen ad's close control     -> what is on screen after
//   ad background|foreground the window is minimised or restored          -> null
//   ad blur|focus            the window loses or regains the focus        -> null
//   quit                     end the session and the game                  -> null
class AutomationSession {
 public:
  AutomationSession(Engine& engine, AutomationHost& host);

  // Parses and runs one line; returns the reply without a line break.
  std::string Execute(std::string_view line);
  // True once a `quit` has been run.
  bool Finished() const { return finished_; }

  static std::string OkReply(std::string_view jsonValue);
  static std::string ErrorReply(std::string_view message);

 private:
  std::string Run(const AutomationCommand& c);

  Engine& engine_;
  AutomationHost& host_;
  bool finished_ = false;
};

}  // namespace ff
