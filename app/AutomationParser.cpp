/*
 * Checks one line of text and turns it into a command with its fields filled, or into an error
 * that ends with the command's usage. The first word is looked up in a table that gives the kind
 * and the usage text. The kind then decides how the rest is cut up: into words, or into a fixed
 * number of words followed by free text. A switch checks the number of words and their ranges and
 * fills the fields that belong to that kind. No state is kept between lines, and after an error
 * the command may be partly filled, so the error has to be looked at first.
 */
#include "app/AutomationParser.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ff {
namespace {

using Kind = AutomationCommand::Kind;

constexpr long long kMaxFrames = 10'000'000;
// Small enough that the session can narrow the count to int without loss.
constexpr long long kMaxAutopilotRuns = 1000;
constexpr long long kDefaultAnalyticsEvents = 100;
constexpr long long kMaxAnalyticsEvents = 100000;
constexpr double kMaxSeconds = 100'000;
// A hundred years of 366 days in hours, 878400, used as the limit in both directions.
constexpr double kMaxClockHours = 24.0 * 366 * 100;

// A fixed set that doesn't depend on the locale and takes negative char values, which std::isspace
// does not. With \r in it, a line that ends in \r\n is trimmed clean.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads one word at pos (quoted or bare); advances pos past it. False on an unterminated quote.
bool ReadWord(std::string_view s, size_t& pos, std::string& out) {
  // A quote counts only as the first character of a word: ab"c d" is read as the two words ab"c
  // and d".
  out.clear();
  if (pos < s.size() && s[pos] == '"') {
    ++pos;
    while (pos < s.size()) {
      char c = s[pos++];
      // The word ends right at the closing quote, with no space needed after it, so "a"b gives a
      // and then b to a caller that reads on.
      if (c == '"') return true;
      // A backslash escapes only a quote or another backslash. Before anything else it stays in
      // the word, so "C:\tmp" keeps its single backslash.
      if (c == '\\' && pos < s.size() && (s[pos] == '"' || s[pos] == '\\')) c = s[pos++];
      out.push_back(c);
    }
    return false;
  }
  while (pos < s.size() && !IsSpace(s[pos])) out.push_back(s[pos++]);
  return true;
}

void SkipSpaces(std::string_view s, size_t& pos) {
  while (pos < s.size() && IsSpace(s[pos])) ++pos;
}

// The end is trimmed as well, so a free text loses its trailing spaces unless it is written in
// quotes.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Accepts decimal digits with an optional minus sign and nothing around them: "+5" and "5 " fail,
// and "0x10" fails because reading stops at the x. A number beyond the range of long long fails
// too.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
#if defined(__cpp_lib_to_chars)
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars reads "inf" and "nan" as numbers, so isfinite is needed to refuse them; the range
  // checks after the call count on a finite value.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
#else
  // A standard library without from_chars for floating point (the browser build's): strtod in the "C" locale
  // the program keeps reads the same text once what from_chars refuses (a plus sign, leading space, hex) is
  // ruled out.
  if (s.front() == '+' || IsSpace(s.front()) || s.find_first_of("xX") != std::string::npos) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but doesn't clear it on success, so an old value would make
  // a good number fail.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
#endif
}

// One row of the command table: the word typed, the kind it stands for and the text shown after an
// error. The views point at string literals, so they stay valid for the whole run.
struct Verb {
  std::string_view word;
  Kind kind;
  std::string_view usage;
};

// Both forms of pref share one row, so their kind is PrefGet until the switch in Parse has seen
// the word get or set. A new command needs a row here and a case in that switch.
constexpr Verb kVerbs[] = {
    {"frames", Kind::Frames, "frames N"},
    {"seconds", Kind::Seconds, "seconds S"},
    {"scene", Kind::Scene, "scene"},
    {"load", Kind::Load, "load NAME|INDEX"},
    {"tree", Kind::Tree, "tree [PATH]"},
    {"find", Kind::Find, "find TYPE"},
    {"get", Kind::Get, "get PATH"},
    {"click", Kind::Click, "click PATH"},
    {"tap", Kind::Tap, "tap X Y"},
    {"key", Kind::Key, "key NAME down|up|press"},
    {"axis", Kind::Axis, "axis NAME VALUE"},
    {"type", Kind::Type, "type PATH TEXT"},
    {"slide", Kind::Slide, "slide PATH VALUE"},
    {"pref", Kind::PrefGet, "pref get KIND KEY | pref set KIND KEY VALUE (KIND: int, float, string)"},
    {"log", Kind::Log, "log"},
    {"timescale", Kind::TimeScale, "timescale [VALUE]"},
    {"call", Kind::Call, "call TYPE OPERATION"},
    {"screenshot", Kind::Screenshot, "screenshot FILE"},
    {"autopilot", Kind::Autopilot, "autopilot RUNS"},
    {"analytics", Kind::AnalyticsEvents, "analytics events [N]"},
    {"clock", Kind::Clock, "clock | clock advance HOURS"},
    {"ad", Kind::Ad, "ad [close|background|foreground|blur|focus]"},
    {"quit", Kind::Quit, "quit"},
};

}  // namespace

// An empty or blank line gives no words and true, while a pair of quotes gives one empty word. On
// false, the words before the open quote are still in the list.
bool AutomationParser::SplitWords(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  size_t pos = 0;
  std::string w;
  for (;;) {
    SkipSpaces(line, pos);
    if (pos >= line.size()) return true;
    if (!ReadWord(line, pos, w)) return false;
    words.push_back(w);
  }
}

AutomationParser::Result AutomationParser::Parse(std::string_view line) {
  Result r;
  AutomationCommand& c = r.command;
  line = Trim(line);
  if (line.empty()) {
    r.error = "empty command";
    return r;
  }

  size_t pos = 0;
  std::string verb;
  ReadWord(line, pos, verb);
  const Verb* known = nullptr;
  for (const Verb& s : kVerbs)
    if (s.word == verb) known = &s;
  if (!known) {
    r.error = "unknown command \"" + verb + "\"";
    return r;
  }
  c.kind = known->kind;
  // Sets the error and returns the result, so that a check can end Parse in one statement. "tap 5"
  // gives "needs two numbers; usage: tap X Y".
  auto usage = [&](std::string why) {
    r.error = why + "; usage: " + std::string(known->usage);
    return r;
  };

  // Words after the verb; for the commands that end in a free text, the rest of the line is taken separately.
  std::vector<std::string> args;
  // Reads up to n words and leaves what follows them in rest. Too few words are no error here:
  // rest stays empty and the checks in the switch report what is lacking. False means an
  // unterminated quote.
  auto readArgs = [&](size_t n, std::string& rest) {
    std::string w;
    for (size_t i = 0; i < n; ++i) {
      SkipSpaces(line, pos);
      if (pos >= line.size()) return true;
      if (!ReadWord(line, pos, w)) return false;
      args.push_back(w);
    }
    SkipSpaces(line, pos);
    rest = std::string(line.substr(pos));
    return true;
  };
  // For the rest "a b" in quotes the result is a b without them.
  auto restAsText = [&](const std::string& rest, std::string& out) {
    // A whole quoted rest is unquoted; otherwise the raw text is kept as written.
    if (!rest.empty() && rest.front() == '"') {
      size_t p = 0;
      std::string w;
      if (ReadWord(rest, p, w)) {
        SkipSpaces(rest, p);
        // The quotes come off only when the quoted word is the entire rest. With "a" b, or with a
        // quote that is never closed, the text is kept as typed, quote characters included.
        if (p == rest.size()) {
          out = w;
          return;
        }
      }
    }
    out = rest;
  };

  std::string rest;
  // This covers both get and set. For "pref get int coins" the three words are get, int and coins,
  // and rest is empty.
  if (c.kind == Kind::PrefGet) {
    // "pref set KIND KEY VALUE": three words, then the value as free text.
    if (!readArgs(3, rest)) return usage("unterminated quote");
  } else if (c.kind == Kind::Type) {
    if (!readArgs(1, rest)) return usage("unterminated quote");
  } else {
    if (!SplitWords(line.substr(pos), args)) return usage("unterminated quote");
  }

  auto needArgs = [&](size_t n) { return args.size() == n; };

  switch (c.kind) {
    case Kind::Scene:
    case Kind::Log:
    case Kind::Quit:
      if (!needArgs(0)) return usage("takes no arguments");
      break;
    case Kind::Autopilot:
      if (!needArgs(1)) return usage("needs one number");
      if (!ParseInt(args[0], c.count) || c.count < 1 || c.count > kMaxAutopilotRuns)
        return usage("runs must be a whole number from 1 to " + std::to_string(kMaxAutopilotRuns));
      break;
    case Kind::AnalyticsEvents:
      // The test for no words comes first because args[0] doesn't exist then.
      if (args.empty() || args[0] != "events" || args.size() > 2) return usage("needs events");
      // Set ahead of the parse, so "analytics events" alone asks for 100.
      c.count = kDefaultAnalyticsEvents;
      if (args.size() == 2 && (!ParseInt(args[1], c.count) || c.count < 1 || c.count > kMaxAnalyticsEvents))
        return usage("the number of events must be a whole number from 1 to " +
                     std::to_string(kMaxAnalyticsEvents));
      break;
    case Kind::Frames:
      if (!needArgs(1)) return usage("needs one number");
      if (!ParseInt(args[0], c.count) || c.count < 0 || c.count > kMaxFrames)
        return usage("frame count must be a whole number from 0 to " + std::to_string(kMaxFrames));
      break;
    case Kind::Seconds:
      if (!needArgs(1)) return usage("needs one number");
      if (!ParseNumber(args[0], c.number) || c.number < 0 || c.number > kMaxSeconds)
        return usage("seconds must be a number from 0 to " +
                     std::to_string(static_cast<long long>(kMaxSeconds)));
      c.hasNumber = true;
      break;
    case Kind::Load: {
      if (!needArgs(1)) return usage("needs a scene name or build index");
      long long idx = 0;
      // A whole number is a build index and anything else is a scene name: "load 2" sets index,
      // "load Menu" and "load 2x" set name. The range check keeps the cast to int exact.
      if (ParseInt(args[0], idx)) {
        if (idx < 0 || idx > 1'000'000) return usage("build index out of range");
        c.index = static_cast<int>(idx);
      } else {
        c.name = args[0];
      }
      break;
    }
    case Kind::Tree:
      if (args.size() > 1) return usage("takes at most one path");
      if (!args.empty()) c.path = args[0];
      break;
    case Kind::Find:
      if (!needArgs(1)) return usage("needs one type name");
      c.name = args[0];
      break;
    case Kind::Get:
    case Kind::Click:
      // A path with spaces has to be quoted: click Main Menu/Play counts as two words and is
      // refused.
      if (!needArgs(1) || args[0].empty()) return usage("needs one path");
      c.path = args[0];
      break;
    case Kind::Screenshot:
      if (!needArgs(1) || args[0].empty()) return usage("needs one file name");
      c.path = args[0];
      break;
    case Kind::Tap:
      if (!needArgs(2)) return usage("needs two numbers");
      // Any finite coordinate passes, negative ones too.
      if (!ParseNumber(args[0], c.x) || !ParseNumber(args[1], c.y))
        return usage("coordinates must be numbers");
      break;
    case Kind::Key:
      if (!needArgs(2)) return usage("needs a key name and an action");
      c.name = args[0];
      if (args[1] == "down")
        c.keyAction = AutomationCommand::KeyAction::Down;
      else if (args[1] == "up")
        c.keyAction = AutomationCommand::KeyAction::Up;
      else if (args[1] == "press")
        c.keyAction = AutomationCommand::KeyAction::Press;
      else
        return usage("action must be down, up or press");
      break;
    case Kind::Axis:
    case Kind::Slide:
      if (!needArgs(2)) return usage("needs a name and a number");
      (c.kind == Kind::Axis ? c.name : c.path) = args[0];
      if (!ParseNumber(args[1], c.number)) return usage("value must be a number");
      c.hasNumber = true;
      break;
    case Kind::TimeScale:
      if (args.size() > 1) return usage("takes at most one number");
      // With no number hasNumber stays false, which tells the session to report the scale and not
      // to set it; number alone can't say so, as it is 0 by default and 0 is a valid scale.
      if (!args.empty()) {
        if (!ParseNumber(args[0], c.number) || c.number < 0 || c.number > 100)
          return usage("time scale must be a number from 0 to 100");
        c.hasNumber = true;
      }
      break;
    case Kind::Clock:
      if (args.empty()) break;
      if (args[0] != "advance" || args.size() != 2) return usage("takes nothing or advance and a number");
      // Negative hours are allowed, so the range is the same on both sides of zero.
      if (!ParseNumber(args[1], c.number) || c.number < -kMaxClockHours || c.number > kMaxClockHours)
        return usage("hours must be a number from -" +
                     std::to_string(static_cast<long long>(kMaxClockHours)) + " to " +
                     std::to_string(static_cast<long long>(kMaxClockHours)));
      c.hasNumber = true;
      break;
    case Kind::Ad:
      if (args.size() > 1) return usage("takes at most one word");
      if (!args.empty()) {
        c.name = args[0];
        // An empty name stands for "ad" with no word, so a word written as "" is refused here and
        // can't be mistaken for it.
        if (c.name != "close" && c.name != "background" && c.name != "foreground" && c.name != "blur" &&
            c.name != "focus")
          return usage("the word must be close, background, foreground, blur or focus");
      }
      break;
    case Kind::Call:
      if (!needArgs(2)) return usage("needs a type name and an operation");
      c.name = args[0];
      c.operation = args[1];
      break;
    case Kind::Type:
      if (!needArgs(1) || args[0].empty()) return usage("needs a path and a text");
      c.path = args[0];
      // Tested before the quotes come off: a text written as "" is two characters long here,
      // passes, and becomes the empty text.
      if (rest.empty()) return usage("needs a text (write \"\" for an empty one)");
      restAsText(rest, c.text);
      break;
    case Kind::PrefGet:
    case Kind::PrefSet: {
      if (args.empty()) return usage("needs get or set");
      bool set = args[0] == "set";
      if (!set && args[0] != "get") return usage("needs get or set");
      // Replaces the shared kind from the table with the real one, which the session uses to
      // choose between reading and writing.
      c.kind = set ? Kind::PrefSet : Kind::PrefGet;
      if (args.size() < 3) return usage("needs a kind and a key");
      if (args[1] == "int")
        c.prefKind = AutomationCommand::PrefKind::Int;
      else if (args[1] == "float")
        c.prefKind = AutomationCommand::PrefKind::Float;
      else if (args[1] == "string")
        c.prefKind = AutomationCommand::PrefKind::String;
      else
        return usage("kind must be int, float or string");
      c.name = args[2];
      if (c.name.empty()) return usage("key must not be empty");
      if (!set) {
        // For get, anything left after the key is a surplus word.
        if (!rest.empty()) return usage("pref get takes a kind and a key only");
        break;
      }
      restAsText(rest, c.text);
      if (c.prefKind == AutomationCommand::PrefKind::Int) {
        long long v = 0;
        // The bounds keep the later cast to int exact: 2147483647 passes and 2147483648 does not.
        // An empty value fails in ParseInt, so it needs no test of its own.
        if (!ParseInt(c.text, v) || v < INT32_MIN || v > INT32_MAX)
          return usage("value must be a 32-bit whole number");
        c.count = v;
      } else if (c.prefKind == AutomationCommand::PrefKind::Float) {
        // A double such as 1e39 is finite but has no float value, and the session casts this
        // number to float.
        if (!ParseNumber(c.text, c.number) || !(std::fabs(c.number) <= FLT_MAX))
          return usage("value must be a number within the float range");
        c.hasNumber = true;
      } else if (rest.empty()) {
        // An empty string is a valid stored value, but it must be written as "".
        return usage("a string value must be given (write \"\" for an empty one)");
      }
      break;
    }
  }
  return r;
}

}  // namespace ff
