/*
 * Reads the avatar portraits' size and looks. Load and FromText differ only in where the reader
 * gets its text; both then share one Read, which returns the data together with the problems
 * found.
 */
#include "content/readers/AvatarsData.h"

#include "engine/data/DataReader.h"

namespace ff {

namespace {

AvatarsData Read(DataReader& r) {
  AvatarsData d;
  r.Read("size", d.size, IntRange{32, 512});
  r.List<AvatarArt::Look>(
      "avatars", d.avatars,
      [](DataReader& e, AvatarArt::Look& look) {
        e.ReadChoice("species", look.species, {"rex", "trike", "stego", "bronto", "ptero", "para", "ankylo"});
        e.Read("skin", look.skin);
        e.Read("belly", look.belly);
        e.Read("accent", look.accent);
        e.Read("background", look.background);
      },
      AvatarsData::kMaxAvatars);
  // An empty list counts as a problem even if each field was well formed. It must be reported
  // before the problems are copied below, or the result would not carry it.
  if (d.avatars.empty()) r.FileProblem("no avatar loaded");
  d.problems = r.Problems();
  return d;
}

}  // namespace

AvatarsData AvatarsData::Load(const std::string& path) {
  DataReader r = DataReader::FromFile(path, "avatars.json");
  return Read(r);
}

AvatarsData AvatarsData::FromText(const std::string& text, const std::string& fileName) {
  DataReader r = DataReader::FromText(text, fileName);
  return Read(r);
}

}  // namespace ff
