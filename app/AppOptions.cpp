/*
 * Turns the program's argument list into a set of options, or into the text of the first error
 * met. One loop walks the list with a single index, and an option that takes a value moves that
 * index on past the value. Values with a set form are checked in local variables first and stored
 * only once they pass. The first problem ends the walk at once, so a caller has to look at the
 * error before it uses the options, which then hold just what came earlier. The help text is
 * written by hand beside the parser, so a new option needs a branch in one and a line in the
 * other.
 */
#include "app/AppOptions.h"

#include <charconv>

#include "engine/render/RenderQuality.h"

namespace ff {
namespace {

// Reads the whole text as one number of type T. from_chars stops at the first character it can't
// use, so the test of end is what refuses "12x"; it also takes no leading space or plus sign, and
// no minus sign when T is unsigned. A number too big for T fails through ec. After a failure out
// may still have changed, as "12x" leaves 12 in it.
template <class T>
bool ParseWhole(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

AppOptions::Result AppOptions::Parse(const std::vector<std::string>& args) {
  Result r;
  AppOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and advances the loop's own i, so the loop doesn't read
    // that value as an option. It doesn't look at the text: in "--frames --headless" the second
    // word becomes the value and then fails the number check.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--automation") {
      o.automation = true;
    } else if (a == "--bench") {
      // The mode is stored as it stands, with no check of the word here. With "--bench trophy
      // --frames 10" benchMode becomes "trophy" and the loop goes on at "--frames"; with "--bench
      // --frames 10" benchMode is left alone.
      o.bench = true;
      // An optional mode follows; the next option starts with "--".
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.benchMode = args[++i];
    } else if (a == "--no-guide") {
      o.noGuide = true;
    } else if (a == "--no-ui") {
      o.noUi = true;
    } else if (a == "--anti-aliasing") {
      if (!value(v)) return r;
      RenderQuality::AntiAliasing mode;
      int samples = 0;
      // Called only for its verdict: mode and samples are dropped, and the text as given is what
      // the options keep.
      if (!RenderQuality::ParseAntiAliasing(v, mode, samples)) {
        r.error = "--anti-aliasing needs none, filter or msaa2 to msaa16, not \"" + v + "\"";
        return r;
      }
      o.antiAliasing = v;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--test-ads") {
      o.testAds = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      long long n = 0;
      // 0 is a valid count, which the optional field keeps apart from no --frames at all.
      if (!ParseWhole(v, n) || n < 0) {
        r.error = "--frames needs a whole number of frames, 0 or more, not \"" + v + "\"";
        return r;
      }
      o.frames = n;
    } else if (a == "--autopilot") {
      if (!value(v)) return r;
      int n = 0;
      if (!ParseWhole(v, n) || n < 1) {
        r.error = "--autopilot needs a whole number of level runs, 1 or more, not \"" + v + "\"";
        return r;
      }
      o.autopilot = n;
    } else if (a == "--autopilot-days") {
      if (!value(v)) return r;
      int n = 0;
      if (!ParseWhole(v, n) || n < 1 || n > 3650) {
        r.error = "--autopilot-days needs a whole number of days from 1 to 3650, not \"" + v + "\"";
        return r;
      }
      o.autopilotDays = n;
    } else if (a == "--window") {
      if (!value(v)) return r;
      // Splits at the first x, so "1280x720" gives "1280" and "720", while "1280x720x2" fails on
      // "720x2". The npos test has to come first: npos + 1 wraps to 0, and a plain "1280" would
      // otherwise pass as 1280 by 1280.
      const size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h) ||
          w < 320 || h < 240 || w > 7680 || h > 4320) {
        r.error = "--window needs a size WIDTHxHEIGHT from 320x240 to 7680x4320, not \"" + v + "\"";
        return r;
      }
      o.windowWidth = w, o.windowHeight = h;
      // A given size can equal the default one, so the numbers alone can't tell that the option
      // was used.
      o.windowGiven = true;
    } else if (a == "--safe-area") {
      if (!value(v)) return r;
      std::array<int, 4> insets{};
      size_t from = 0, part = 0;
      bool good = true;
      // Each of the first three parts must end at a comma and the fourth must have none after it.
      // "0,44,0,34" is read from positions 0, 2, 5 and 7; "1,2,3" fails at its third part and
      // "1,2,3,4,5" at its fourth.
      for (; good && part < 4; ++part) {
        const size_t comma = v.find(',', from);
        const bool last = part == 3;
        if (last != (comma == std::string::npos)) good = false;
        // After a trailing comma, as in "1,2,3,", from equals the length of v. substr accepts that
        // and gives an empty text, which ParseWhole refuses.
        const std::string n = v.substr(from, last ? std::string::npos : comma - from);
        good = good && ParseWhole(n, insets[part]) && insets[part] >= 0 && insets[part] <= 2000;
        from = comma + 1;
      }
      if (!good) {
        r.error =
            "--safe-area needs four whole numbers of pixels LEFT,TOP,RIGHT,BOTTOM from 0 to 2000, not \"" +
            v + "\"";
        return r;
      }
      o.safeArea = insets;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      uint64_t n = 0;
      if (!ParseWhole(v, n)) {
        r.error = "--seed needs a whole number, 0 or more, not \"" + v + "\"";
        return r;
      }
      o.seed = n;
    } else if (a == "--quality") {
      if (!value(v)) return r;
      // Kept without a check, so a wrong level name gives no error at this point.
      o.quality = v;
    } else if (a == "--screenshot" || a == "--scene" || a == "--data-dir") {
      if (!value(v)) return r;
      // In these three fields an empty text means that the option was not given, so an empty value
      // would be lost without a word.
      if (v.empty()) {
        r.error = a + " needs a value that is not empty";
        return r;
      }
      (a == "--screenshot" ? o.screenshot : a == "--scene" ? o.scene : o.dataDir) = v;
    } else {
      r.error = "unknown option \"" + a + "\"";
      return r;
    }
  }
  return r;
}

// Adjacent literals join into one string, so a help line too long for the source is split in two
// and only its second half ends in a newline. The default window size in the text repeats the
// initial values in AppOptions and has to be changed with them.
std::string AppOptions::Usage() {
  return "usage: fossilfares [options]\n"
         "  --headless         run without window or sound, 1/60 s per frame\n"
         "  --frames N         stop after N frames\n"
         "  --screenshot FILE  write the last frame to FILE (PNG)\n"
         "  --scene NAME       start in scene NAME (Loading, Menu, Gameplay, TestDrive)\n"
         "  --data-dir DIR     keep the store, log, analytics and cache in DIR (without it a bench or an\n"
         "                     autopilot uses a temporary folder of its own, removed at the end)\n"
         "  --seed N           seed the random source\n"
         "  --window WxH       open the window at W x H pixels (default 1280x720)\n"
         "  --safe-area L,T,R,B  keep the controls L, T, R and B pixels clear of the window's edges (a\n"
         "                     notched phone screen)\n"
         "  --quality LEVEL    graphics quality for this run, not stored: Auto, Low, Medium, High or 0..3\n"
         "  --autopilot RUNS   play RUNS level runs from the stored progress, one line per run\n"
         "  --autopilot-days DAYS  play the whole game (menu, garage, tasks, rewards, ads, levels) over "
         "DAYS\n"
         "                     days of the game's clock, one line per day, then check the store's totals\n"
         "  --no-guide         play levels without the minimap and the route line (to measure their cost)\n"
         "  --no-ui            draw frames without the UI (to measure what it costs)\n"
         "  --anti-aliasing AA draw frames with AA (none, filter, msaa2 ... msaa16) instead of the "
         "quality's\n"
         "  --automation       read commands from standard input, one JSON reply per line\n"
         "  --no-ads           play with every ad switched off\n"
         "  --test-ads         both ad networks serve their test ads, which fill every request\n"
         "  --bench [MODE]     time 600 frames and print the figures: the test drive, or MODE cubes:N (N "
         "lit\n"
         "                     cubes), trophy (the heaviest trophy chase), guide (that chase with the "
         "minimap\n"
         "                     and route line on and off in turns), menu, garage, or first-frame[:SCENE]\n"
         "                     (start-up time to the first frame of SCENE, Loading by default)\n"
         "  --version          show the program's version\n"
         "  --help             show this text\n";
}

}  // namespace ff
