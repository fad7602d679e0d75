#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ff {

// The command line of fossilfares.
struct AppOptions {
  bool headless = false;
  bool automation = false;
  bool bench = false;
  std::string benchMode;  // the word after --bench: "cubes:N", "trophy", "first-frame"; empty: the test drive
  bool help = false;
  bool version = false;             // print the program's version and stop
  std::optional<long long> frames;  // stop after this many frames
  std::string screenshot;           // write the last frame here
  std::string scene;                // start scene name (empty: build index 0)
  std::string dataDir;              // empty: the user's data folder
  std::optional<uint64_t> seed;
  std::optional<int> autopilot;      // play this many level runs with the autopilot
  std::optional<int> autopilotDays;  // play the whole game over this many days of the game's clock
  bool noGuide = false;              // levels without the minimap and the route line
  bool noUi = false;                 // frames drawn without the UI
  std::string antiAliasing;          // replaces the quality's anti-aliasing: "none", "filter", "msaa4" ...
  bool noAds = false;                // no ad manager, so no ad is loaded or shown
  bool testAds = false;              // both networks' test switches on, whatever ads.json says
  std::string quality;               // graphics quality for this run (a level name or number); empty: stored
  int windowWidth = 1280, windowHeight = 720;  // the window's size when it opens
  bool windowGiven = false;                    // --window was given: its size wins over the stored one
  // Window pixels along the left, top, right and bottom edges that the UI keeps its controls clear of, as a
  // notched phone screen asks (a browser page passes its own).
  std::optional<std::array<int, 4>> safeArea;

  struct Result;
  // Parses the arguments after the program name. Unknown flags, missing values and bad numbers give an error.
  static Result Parse(const std::vector<std::string>& args);
  static std::string Usage();
};

struct AppOptions::Result {
  AppOptions options;
  std::string error;  // empty when the command line is valid
  bool Ok() const { return error.empty(); }
};

}  // namespace ff
