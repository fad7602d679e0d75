/*
 * Reads the front end's tips, map and menu settings into one FrontEndData. Load gives each of the
 * three files its own reader and gathers their problems into one list. Values that need more than
 * a range check are first read into a local copy and stored only once accepted, so a refused one
 * leaves the earlier value in place.
 */
#include "content/readers/FrontEndData.h"

#include "content/scenes/SceneCatalog.h"
#include "engine/data/DataReader.h"
#include "engine/os/UrlOpener.h"

namespace ff {

namespace {

constexpr FloatRange kFraction{0, 1};
constexpr FloatRange kWorld{-2000, 2000};
constexpr FloatRange kDegrees{-720, 720};

void ReadLoading(DataReader& r, std::string_view field, FrontEndData::LoadingScreen& out) {
  r.Object(field, [&](DataReader& l) {
    l.Read("fillSpeed", out.fillSpeed, FloatRange{1, 10000});
    // Reading into a copy keeps the current scene when the name turns out to be unknown.
    std::string scene = out.scene;
    // A name that is no scene would leave the loading screen waiting for good.
    if (l.Read("scene", scene)) {
      if (!SceneCatalog::IsScene(scene)) {
        std::string names;
        for (std::string_view known : SceneCatalog::kNames)
          names += (names.empty() ? "" : ", ") + std::string(known);
        // The message lists the valid names and quotes at most 40 characters of the wrong one, so
        // a very long value cannot flood the log.
        l.Problem("scene", "the name of a scene (" + names + "), found \"" + scene.substr(0, 40) + "\"");
      } else {
        out.scene = scene;
      }
    }
  });
}

}  // namespace

void FrontEndData::ReadTips(DataReader& r) {
  std::vector<std::string> read;
  if (!r.Read("tips", read, kMaxTips)) return;
  // A short list is refused as a whole: with two tips in the file the problem is recorded and the
  // tips held so far remain.
  if (static_cast<int>(read.size()) < kMinTips) {
    r.Problem("tips", "a list of at least " + std::to_string(kMinTips) + " tips");
    return;
  }
  tips = std::move(read);
}

void FrontEndData::ReadMap(DataReader& r) {
  std::vector<Location> read;
  if (r.List<Location>(
          "locations", read,
          [](DataReader& l, Location& out) {
            l.Read("name", out.name);
            l.Read("position", out.position, kFraction);
          },
          kMaxLocations)) {
    // Unlike the tips, a short list is reported but still used: three locations give a problem and
    // replace the old ones. Only an empty list leaves them untouched.
    if (static_cast<int>(read.size()) < kMinLocations)
      r.Problem("locations", "a list of at least " + std::to_string(kMinLocations) + " locations");
    if (!read.empty()) locations = std::move(read);
  }
  r.Object("markers", [&](DataReader& m) {
    m.Read("color", markerColor);
    m.Read("completedColor", completedColor);
    m.Read("reachedPin", reachedPin);
    m.Read("lockedPin", lockedPin);
    m.Read("width", markerWidth, IntRange{16, 256});
  });
  r.Read("pathColor", pathColor);
  // The seed passes through an int to be read with an IntRange. Its lower bound of 0 means the
  // cast back to unsigned cannot wrap.
  int seed = static_cast<int>(mapSeed);
  if (r.Read("seed", seed, IntRange{0, 1000000})) mapSeed = static_cast<unsigned>(seed);
}

void FrontEndData::ReadMenu(DataReader& r) {
  ReadLoading(r, "loadingScreen", bootLoading);
  // The same object is opened a second time because ReadLoading handles only the fields that both
  // loading screens share, and the background belongs to this one alone.
  r.Object("loadingScreen", [&](DataReader& l) { l.Read("background", loadingBackground); });
  ReadLoading(r, "levelLoading", levelLoading);
  r.Object("testMode", [&](DataReader& t) {
    t.Read("testCoins", testCoins);
    t.Read("coins", testCoinsAmount, IntRange{0, 1000000000});
  });
  r.Read("totalLevel", totalLevel, IntRange{0, kMaxLevels});
  // Goes through a copy so that an address UrlOpener would not open never reaches linkUrl.
  std::string url = linkUrl;
  if (r.Read("linkUrl", url)) {
    if (UrlOpener::IsOpenable(url))
      linkUrl = url;
    else
      r.Problem("linkUrl", "an absolute address without spaces");
  }
  r.Object("camera", [&](DataReader& c) {
    c.Read("position", cameraPosition, kWorld);
    c.Read("fieldOfView", cameraFieldOfView, FloatRange{10, 120});
    c.List<View>(
        "views", views,
        [](DataReader& v, View& out) {
          v.Read("lookAt", out.lookAt, kWorld);
          v.Read("panels", out.panels, 32);
        },
        16);
  });
  r.Object("taxi", [&](DataReader& t) {
    t.Read("position", taxiPosition, kWorld);
    t.Read("yaw", taxiYaw, kDegrees);
  });
  r.List<Dinosaur>(
      "dinosaurs", dinosaurs,
      [](DataReader& d, Dinosaur& out) {
        d.ReadChoice("species", out.species, {"longneck", "trike", "plated", "rex", "raptor"});
        d.Read("skin", out.skin);
        d.Read("position", out.position, kWorld);
        d.Read("yaw", out.yaw, kDegrees);
        d.Read("scale", out.scale, FloatRange{0.1f, 10});
        d.Read("roam", out.roam, FloatRange{0, 100});
      },
      32);
}

FrontEndData FrontEndData::Load(const std::string& folder) {
  FrontEndData d;
  // Takes the part to read as a member function pointer, so each file gets the same treatment: a
  // fresh reader, its own name in the messages, and its problems appended in reading order.
  auto read = [&](const char* name, void (FrontEndData::*part)(DataReader&)) {
    DataReader r = DataReader::FromFile(folder + "/" + name, name);
    (d.*part)(r);
    d.problems.insert(d.problems.end(), r.Problems().begin(), r.Problems().end());
  };
  read("tips.json", &FrontEndData::ReadTips);
  read("map.json", &FrontEndData::ReadMap);
  read("menu.json", &FrontEndData::ReadMenu);
  return d;
}

// The first view that lists the panel wins if several do. The result is also 0 when there are no
// views at all, so check that views is not empty before using it as an index.
int FrontEndData::ViewOf(const std::string& panel) const {
  for (size_t i = 0; i < views.size(); ++i)
    for (const std::string& p : views[i].panels)
      if (p == panel) return static_cast<int>(i);
  return 0;
}

}  // namespace ff
