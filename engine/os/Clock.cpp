/*
 * Answers what time it is for the whole program and converts time points to and from calendar
 * fields. One shared state holds the replaceable source, the offset and the fixed local offset,
 * and its mutex guards reads as well as writes. A reading is the source's value plus the offset;
 * calendar conversions then floor it to whole seconds and split it at midnight, with local ones
 * shifted by the local offset first. The source runs while the mutex is held, so it must not call
 * back into a function here that locks it.
 */
#include "engine/os/Clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace ff {
namespace {

using namespace std::chrono;

struct ClockState {
  std::mutex mutex;
  Clock::Source source;
  system_clock::duration offset{0};
  std::optional<int> localOffsetMinutes;
};

// Built on the first call, so code that runs during static initialisation can use the clock too.
ClockState& State() {
  static ClockState s;
  return s;
}

// Floors to the day, so times before 1970 work: second -1 gives day -1 and 23:59:59, where
// truncation would give day 0 and a negative time.
CivilTime Civil(sys_seconds t) {
  sys_days day = floor<days>(t);
  year_month_day ymd{day};
  hh_mm_ss<seconds> tod{t - day};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(tod.hours().count()),
          static_cast<int>(tod.minutes().count()),
          static_cast<int>(tod.seconds().count())};
}

sys_seconds LocalSeconds(Clock::TimePoint t) {
  return floor<seconds>(t) + minutes(Clock::LocalOffsetMinutes(t));
}

// Adds two spans of the clock's resolution, staying at the type's ends instead of wrapping round.
system_clock::duration SaturatingSum(system_clock::duration a, system_clock::duration b) {
  system_clock::rep sum;
  // Two spans overflow only when their signs agree, so the sign of b alone tells which end was
  // passed.
  if (__builtin_add_overflow(a.count(), b.count(), &sum))
    return b.count() > 0 ? system_clock::duration::max() : system_clock::duration::min();
  return system_clock::duration(sum);
}

bool ReadInt(std::string_view s, size_t pos, size_t len, int& out) {
  if (pos + len > s.size()) return false;
  auto [end, ec] = std::from_chars(s.data() + pos, s.data() + pos + len, out);
  return ec == std::errc() && end == s.data() + pos + len;
}

}  // namespace

Clock::TimePoint Clock::UtcNow() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  TimePoint base = s.source ? s.source() : system_clock::now();
  return TimePoint(SaturatingSum(base.time_since_epoch(), s.offset));
}

CivilTime Clock::ToUtc(TimePoint t) {
  return Civil(floor<seconds>(t));
}

CivilTime Clock::ToLocal(TimePoint t) {
  return Civil(LocalSeconds(t));
}

long long Clock::LocalDayNumber(TimePoint t) {
  return floor<days>(LocalSeconds(t)).time_since_epoch().count();
}

int Clock::LocalOffsetMinutes(TimePoint t) {
  {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.localOffsetMinutes) return *s.localOffsetMinutes;
  }
  std::time_t tt = system_clock::to_time_t(floor<seconds>(t));
  std::tm local{};
  if (!localtime_r(&tt, &local)) return 0;
  // Seconds east of UTC to minutes: 19800 gives 330.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string Clock::FormatUtc(TimePoint t) {
  CivilTime c = ToUtc(t);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return buf;
}

std::optional<Clock::TimePoint> Clock::ParseUtc(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS[.fff]Z
  int y, mo, d, h, mi, sec;
  if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
      s.back() != 'Z')
    return std::nullopt;
  if (!ReadInt(s, 0, 4, y) || !ReadInt(s, 5, 2, mo) || !ReadInt(s, 8, 2, d) || !ReadInt(s, 11, 2, h) ||
      !ReadInt(s, 14, 2, mi) || !ReadInt(s, 17, 2, sec))
    return std::nullopt;
  // What lies between the seconds and the Z: 20 characters leave nothing, while a text ending in
  // 07.25Z has 23 and leaves ".25".
  std::string_view frac = s.substr(19, s.size() - 20);
  if (!frac.empty()) {
    if (frac[0] != '.' || frac.size() < 2) return std::nullopt;
    for (char c : frac.substr(1))
      if (c < '0' || c > '9') return std::nullopt;
  }
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Turns down dates the calendar lacks, such as 30 February, and a leap second written as 60.
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  return TimePoint(sys_days{ymd} + hours{h} + minutes{mi} + seconds{sec});
}

void Clock::Advance(system_clock::duration span) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.offset = std::clamp(SaturatingSum(s.offset, span), -kMaxOffset, kMaxOffset);
}

void Clock::AdvanceHours(double hours) {
  // A NaN would pass through the clamp unchanged, since its comparisons are all false.
  if (std::isnan(hours)) return;
  // Bounded before the conversion: a double beyond the span's range does not convert.
  const double limit = duration<double, std::ratio<3600>>(kMaxOffset).count();
  hours = std::clamp(hours, -limit, limit);
  Advance(duration_cast<system_clock::duration>(duration<double, std::ratio<3600>>(hours)));
}

void Clock::SetSource(Source source) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.source = std::move(source);
}

void Clock::Freeze(TimePoint t) {
  // Only the source stands still: the offset still applies, so Advance moves a frozen clock.
  SetSource([t] { return t; });
}

void Clock::SetLocalOffset(std::optional<int> minutesEastOfUtc) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.localOffsetMinutes = minutesEastOfUtc;
}

void Clock::Reset() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.source = nullptr;
  s.offset = system_clock::duration{0};
  s.localOffsetMinutes.reset();
}

}  // namespace ff
