/*
 * Reads the reward days and the panel captions from a file or from text through one shared Read.
 * The caller gets the values and the list of problems in the same object.
 */
#include "content/readers/DailyRewardsData.h"

#include <climits>

#include "engine/data/DataReader.h"

namespace ff {

namespace {

DailyRewardsData Read(DataReader& r) {
  DailyRewardsData d;
  r.List<DailyRewardsData::Day>(
      "days", d.days,
      [](DataReader& e, DailyRewardsData::Day& day) {
        // Zero has to stay within the range because it marks a day that gives a vehicle; negative
        // amounts fall outside it.
        e.Read("amount", day.amount, IntRange{0, INT_MAX});
        e.Read("unit", day.unit);
        e.ReadChoice("picture", day.picture, {"coins", "vehicle"});
      },
      DailyRewardsData::kMaxDays);
  r.Object("captions", [&](DataReader& c) {
    c.Read("day", d.dayCaption);
    c.Read("claim", d.claimCaption);
    c.Read("claimed", d.claimedCaption);
    c.Read("countdown", d.countdownCaption);
    c.Read("ready", d.readyCaption);
    c.Read("badge", d.badgeCaption);
  });
  // Copied after the last read, so that problems from both the days and the captions are included.
  d.problems = r.Problems();
  return d;
}

}  // namespace

DailyRewardsData DailyRewardsData::Load(const std::string& path) {
  DataReader r = DataReader::FromFile(path, "daily_rewards.json");
  return Read(r);
}

DailyRewardsData DailyRewardsData::FromText(const std::string& text, const std::string& fileName) {
  DataReader r = DataReader::FromText(text, fileName);
  return Read(r);
}

}  // namespace ff
