/*
 * Reads the loading, menu and colors sections of one data file into a single struct, which the
 * section callbacks fill by reference before it is returned.
 */
#include "content/scenes/FrontEndData.h"

#include "engine/data/DataReader.h"

namespace ff {

FrontEndData FrontEndData::Load(const std::string& path) {
  FrontEndData d;
  DataReader r = DataReader::FromFile(path);
  r.Object("loading", [&](DataReader& l) {
    l.Read("text", d.loadingText);
    l.Read("seconds", d.loadingSeconds);
    // A negative time counts as no wait: -2 becomes 0, and 0 stays.
    if (d.loadingSeconds < 0) d.loadingSeconds = 0;
  });
  r.Object("menu", [&](DataReader& m) {
    m.Read("title", d.title);
    m.Read("subtitle", d.subtitle);
    m.Read("playText", d.playText);
    m.Read("dayText", d.dayText);
    m.Read("nightText", d.nightText);
  });
  r.Object("colors", [&](DataReader& c) {
    c.Read("background", d.background);
    c.Read("panel", d.panel);
    // The menu section has a "title" key too; this one is a colour.
    c.Read("title", d.titleColor);
    c.Read("accent", d.accent);
    c.Read("barBack", d.barBack);
    c.Read("barFill", d.barFill);
    c.Read("textDark", d.textDark);
  });
  return d;
}

}  // namespace ff
