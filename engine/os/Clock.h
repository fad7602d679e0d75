#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ff {

// A calendar date and time of day, either in UTC or in local time.
struct CivilTime {
  int year = 1970, month = 1, day = 1;  // month and day 1-based
  int hour = 0, minute = 0, second = 0;
  bool operator==(const CivilTime&) const = default;
};

// The game's one wall clock. Every reader of the date or time (daily rewards, ad freshness) asks it, so tests
// and automation can move the whole game's time at once: the time is the source's reading (the system clock
// unless replaced) plus an offset that Advance moves. Local time is the system's time zone unless a fixed
// offset from UTC is set. Safe to read from any thread.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Source = std::function<TimePoint()>;

  static TimePoint UtcNow();
  static CivilTime UtcCivilNow() { return ToUtc(UtcNow()); }
  static CivilTime LocalNow() { return ToLocal(UtcNow()); }

  static CivilTime ToUtc(TimePoint t);
  static CivilTime ToLocal(TimePoint t);
  // The local calendar date of t as a day count from 1970-01-01: consecutive days differ by one.
  static long long LocalDayNumber(TimePoint t);
  // Minutes east of UTC in effect locally at t.
  static int LocalOffsetMinutes(TimePoint t);

  // "2026-12-24T15:20:07Z"; ParseUtc reads that form back (seconds may carry a fraction, which is dropped).
  static std::string FormatUtc(TimePoint t);
  static std::optional<TimePoint> ParseUtc(std::string_view text);

  // How far Advance can move the game's time from its source, either way: 200 years, so that the reading
  // stays inside what a time point can hold (about 292 years either side of 1970) for any source near now.
  static constexpr std::chrono::system_clock::duration kMaxOffset = std::chrono::hours(200 * 8766);

  // Moves the game's time by a span (negative turns it back); it stays moved until Reset. The total offset
  // stops at kMaxOffset, and a reading beyond what a time point holds stays at its end.
  static void Advance(std::chrono::system_clock::duration span);
  static void AdvanceHours(double hours);
  // Replaces the reading of the system clock (nullptr restores it). Frozen: a source that always reads t.
  static void SetSource(Source source);
  static void Freeze(TimePoint t);
  // A fixed local offset from UTC in minutes, or the system's time zone with nothing.
  static void SetLocalOffset(std::optional<int> minutesEastOfUtc);
  // The system clock, no offset, the system's time zone.
  static void Reset();
};

}  // namespace ff
