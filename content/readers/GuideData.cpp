/*
 * Fills a GuideData from guide.json in one pass over defaults that are already in place. Each read
 * goes straight into its field, and the lambdas for nested objects write into the same struct, so
 * whatever the file leaves out stays as initialised.
 */
#include "content/readers/GuideData.h"

#include "engine/data/DataReader.h"

namespace ff {

GuideData GuideData::Load(const std::string& path) {
  GuideData d;
  DataReader r = DataReader::FromFile(path, "guide.json");
  r.Read("failTimeUpText", d.failTimeUpText);
  r.Read("failWreckedText", d.failWreckedText);
  r.Read("markerDistanceFormat", d.markerDistanceFormat);
  r.Read("markerHideWithin", d.markerHideWithin, FloatRange{0, 1000});
  r.Read("markerGap", d.markerGap, FloatRange{0, 200});
  r.Object("hints", [&](DataReader& h) {
    h.Read("drive", d.hintDrive);
    h.Read("drivePad", d.hintDrivePad);
    h.Read("stop", d.hintStop);
    h.Read("arrow", d.hintArrow);
  });
  r.Object("minimap", [&](DataReader& m) {
    // The widths may be 0, but the span starts at 10, so the loaded map scale never covers zero
    // metres.
    m.Read("metresAcross", d.mapMetresAcross, FloatRange{10, 2000});
    m.Read("roadWidth", d.mapRoadWidth, FloatRange{0, 100});
    m.Read("routeWidth", d.mapRouteWidth, FloatRange{0, 100});
  });
  r.Object("slowDown", [&](DataReader& m) {
    // The lower bound stays above zero because a stopping distance divides by the deceleration.
    m.Read("brakeDecel", d.slowBrakeDecel, FloatRange{0.5f, 20});
    m.Read("reactionSeconds", d.slowReactionSeconds, FloatRange{0, 3});
    m.Read("minKmh", d.slowMinKmh, FloatRange{0, 200});
    m.Read("holdSeconds", d.slowHoldSeconds, FloatRange{0, 10});
  });
  r.Object("route", [&](DataReader& m) {
    m.Read("lineWidth", d.routeLineWidth, FloatRange{0.1f, 20});
    m.Read("chevronSpacing", d.routeChevronSpacing, FloatRange{1, 100});
    m.Read("replanSeconds", d.routeReplanSeconds, FloatRange{0.05f, 10});
  });
  return d;
}

}  // namespace ff
