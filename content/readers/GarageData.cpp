/*
 * Reads the garage's turning stand, showroom floor and vehicle picture settings. Load and FromText
 * each make a reader and share one Read, which goes through the three groups and returns the
 * values with the problems found.
 */
#include "content/readers/GarageData.h"

#include "engine/data/DataReader.h"

namespace ff {

namespace {

GarageData Read(DataReader& r) {
  GarageData d;
  r.Object("stand", [&](DataReader& s) {
    s.Read("position", d.standPosition, FloatRange{-1000, 1000});
    s.Read("yaw", d.standYaw, FloatRange{-360, 360});
    // The range is symmetric about zero, so the sign can choose the direction of the turn and 0
    // keeps the stand still.
    s.Read("degreesPerSecond", d.degreesPerSecond, FloatRange{-360, 360});
    // Lower bounds above zero keep the stand from collapsing to nothing.
    s.Read("radius", d.standRadius, FloatRange{0.5f, 20});
    s.Read("height", d.standHeight, FloatRange{0.05f, 5});
    s.Read("color", d.standColor);
    s.Read("trim", d.standTrim);
  });
  r.Object("showroom", [&](DataReader& f) {
    f.Read("radius", d.floorRadius, FloatRange{5, 500});
    f.Read("color", d.floorColor);
    f.Read("ring", d.floorRing);
  });
  r.Object("picture", [&](DataReader& p) {
    p.Read("width", d.pictureWidth, IntRange{16, 1024});
    p.Read("height", d.pictureHeight, IntRange{16, 1024});
    p.Read("thumbnailWidth", d.thumbnailWidth, IntRange{16, 1024});
    p.Read("thumbnailHeight", d.thumbnailHeight, IntRange{16, 1024});
    p.Read("yaw", d.pictureYaw, FloatRange{-360, 360});
    // Stops one degree short of straight up or down, where a view direction would line up with the
    // vertical axis.
    p.Read("pitch", d.picturePitch, FloatRange{-89, 89});
  });
  d.problems = r.Problems();
  return d;
}

}  // namespace

GarageData GarageData::Load(const std::string& path) {
  DataReader r = DataReader::FromFile(path, "garage.json");
  return Read(r);
}

GarageData GarageData::FromText(const std::string& text, const std::string& fileName) {
  DataReader r = DataReader::FromText(text, fileName);
  return Read(r);
}

}  // namespace ff
