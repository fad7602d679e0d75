#pragma once
#include <optional>
#include <string>

namespace ff {

// One parsed line of the automation interface. Which fields are set depends on the kind.
struct AutomationCommand {
  enum class Kind {
    Frames,      // frames N            -> count
    Seconds,     // seconds S           -> number
    Scene,       // scene
    Load,        // load NAME|INDEX     -> name or index
    Tree,        // tree [PATH]         -> path (may be empty)
    Find,        // find TYPE           -> name
    Get,         // get PATH            -> path
    Click,       // click PATH          -> path
    Tap,         // tap X Y             -> x, y
    Key,         // key NAME down|up|press -> name, keyAction
    Axis,        // axis NAME VALUE     -> name, number
    Type,        // type PATH TEXT      -> path, text
    Slide,       // slide PATH VALUE    -> path, number
    PrefGet,     // pref get KIND KEY   -> prefKind, name
    PrefSet,     // pref set KIND KEY VALUE -> prefKind, name, text
    Log,         // log
    TimeScale,   // timescale [VALUE]   -> optional number
    Call,        // call TYPE OPERATION -> name, operation
    Screenshot,  // screenshot FILE     -> path
    Autopilot,   // autopilot RUNS      -> count
    Clock,       // clock [advance HOURS] -> number (hours) when advancing
    Ad,          // ad [close|background|foreground|blur|focus] -> name (empty: what is on screen)
    // analytics events [N] -> count
    AnalyticsEvents,
    Quit,  // quit
  };
  enum class KeyAction { Down, Up, Press };
  enum class PrefKind { Int, Float, String };

  Kind kind = Kind::Quit;
  long long count = 0;
  double number = 0;
  bool hasNumber = false;
  double x = 0, y = 0;
  std::optional<int> index;
  std::string name;
  std::string path;
  std::string text;
  std::string operation;
  KeyAction keyAction = KeyAction::Press;
  PrefKind prefKind = PrefKind::Int;
};

}  // namespace ff
