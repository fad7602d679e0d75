/*
 * Builds the list of quality sets and turns a stored level plus a description of the machine into
 * the one set to draw with. Loading starts from the built-in sets, replaces them if the file
 * supplies any, and then makes sure the three names Auto uses exist in the final list. Resolving
 * relies on that list not being empty. Probing supplies the machine's renderer kind, thread count
 * and window pixels, which decide Auto's choice.
 */
#include "content/readers/QualitySets.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/os/CpuCount.h"

namespace ff {

namespace {
constexpr const char* kAntiAliasingChoices = "\"none\", \"filter\" or \"msaa2\" to \"msaa16\"";
}  // namespace

QualitySets QualitySets::BuiltIn() {
  QualitySets q;
  // The rows are positional, so they depend on the order of RenderQuality's fields. Low keeps the
  // default anti-aliasing of RenderQuality; the other two get theirs by index below.
  q.sets = {{"Low", 0.6f, false, 0.35f, 150, 0.45f},
            {"Medium", 0.8f, true, 0.7f, 240, 0.7f},
            {"High", 1, true, 1, 0, 1}};
  q.sets[1].antiAliasing = RenderQuality::AntiAliasing::EdgeFilter;
  q.sets[2].antiAliasing = RenderQuality::AntiAliasing::Multisample;
  return q;
}

QualitySets QualitySets::Load(const std::string& path) {
  QualitySets q = BuiltIn();
  DataReader r = DataReader::FromFile(path);
  // Read into a separate list so that the file's sets replace the built-in ones as a whole instead
  // of mixing with them; an empty result leaves the built-in sets.
  std::vector<RenderQuality> sets;
  r.List<RenderQuality>(
      "sets", sets,
      [](DataReader& s, RenderQuality& set) {
        s.Read("name", set.name);
        s.Read("renderScale", set.renderScale, FloatRange{RenderQuality::kMinRenderScale, 1});
        s.Read("smoothUpscale", set.smoothUpscale);
        s.Read("shadows", set.shadows);
        s.Read("particleShare", set.particleShare, FloatRange{0, 1});
        s.Read("drawDistance", set.drawDistance, FloatRange{0, 100000});
        s.Read("fogScale", set.fogScale, FloatRange{0.01f, 100});
        s.Read("maxPixelRatio", set.maxPixelRatio, FloatRange{0, RenderQuality::kMaxPixelRatio});
        std::string aa;
        if (s.Read("antiAliasing", aa) &&
            !RenderQuality::ParseAntiAliasing(aa, set.antiAliasing, set.multisamples))
          s.Problem("antiAliasing", kAntiAliasingChoices);
        if (s.Read("softwareAntiAliasing", aa) &&
            !RenderQuality::ParseAntiAliasing(aa, set.softwareAntiAliasing, set.softwareMultisamples))
          s.Problem("softwareAntiAliasing", kAntiAliasingChoices);
      },
      16);
  if (!sets.empty()) q.sets = std::move(sets);
  r.Object("auto", [&](DataReader& a) {
    a.Read("cheapCores", q.cheapCores, IntRange{0, 4096});
    // The value is read as an int and widened afterwards; the default of 2073600 and the upper
    // bound of 1 << 30 both fit.
    int pixels = int(q.cheapWindowPixels);
    if (a.Read("cheapWindowPixels", pixels, IntRange{0, 1 << 30})) q.cheapWindowPixels = pixels;
    a.Read("cheap", q.cheap);
    a.Read("software", q.software);
    a.Read("hardware", q.hardware);
  });
  // This must follow the replacement of the sets, since the names are checked against the final
  // list. If a file holds only "Basic" and "Ultra" and no "auto", the defaults "Low" and "High"
  // match neither, and all three names become "Ultra".
  for (std::string* name : {&q.cheap, &q.software, &q.hardware})
    if (!q.Named(*name)) {
      Log::Warning(path + ": auto: no quality set named \"" + *name + "\"; Auto picks the last set");
      *name = q.sets.back().name;
    }
  return q;
}

// Gives the first match when names repeat, and null when there is none. The pointer leads into the
// sets vector, so it lasts only until that vector changes.
const RenderQuality* QualitySets::Named(const std::string& name) const {
  for (const RenderQuality& s : sets)
    if (s.name == name) return &s;
  return nullptr;
}

RenderQuality QualitySets::Resolve(int storedLevel, const Machine& m) const {
  // Works on a copy, so swapping in the software anti-aliasing leaves the stored set unchanged.
  auto onThisMachine = [&m](RenderQuality q) {
    if (m.softwareRasteriser)
      q.antiAliasing = q.softwareAntiAliasing, q.multisamples = q.softwareMultisamples;
    return q;
  };
  if (storedLevel >= 1 && storedLevel <= int(sets.size()))
    return onThisMachine(sets[size_t(storedLevel - 1)]);
  // Hardware rendering ignores cores and window size. With the default limits, a software
  // rasteriser with 4 cores at 1280x720 (921600 pixels) takes the software set; with 2 cores, or
  // at 1920x1080, it takes the cheap one.
  const std::string& pick = !m.softwareRasteriser                                    ? hardware
                            : m.cores <= cheapCores || m.pixels >= cheapWindowPixels ? cheap
                                                                                     : software;
  const RenderQuality* s = Named(pick);
  RenderQuality q = onThisMachine(s ? *s : sets.back());
  // On a large window Auto keeps the picture sharp: the edge filter softens every edge it touches, which
  // shows most where the window's pixels are many (and costs most there).
  if (m.pixels >= cheapWindowPixels && q.antiAliasing == RenderQuality::AntiAliasing::EdgeFilter)
    q.antiAliasing = RenderQuality::AntiAliasing::None;
  return q;
}

std::string QualitySets::LevelName(int storedLevel) const {
  if (storedLevel >= 1 && storedLevel <= int(sets.size())) return sets[size_t(storedLevel - 1)].name;
  return "Auto";
}

QualitySets::Machine QualitySets::Probe(const std::string& rendererName, int w, int h) {
  Machine m;
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
    if (rendererName.find(soft) != std::string::npos) m.softwareRasteriser = true;
  m.cores = UsableCores();
  // Only a positive number counts, and it can lower the core count but not raise it: with 4 usable
  // cores, "8" gives 4, "2" gives 2, and "0" or "abc" leaves 4.
  if (const char* lp = std::getenv("LP_NUM_THREADS")) {
    char* end = nullptr;
    long n = std::strtol(lp, &end, 10);
    if (end != lp && n > 0) m.cores = int(std::min<long>(n, m.cores));
  }
  // The cast comes before the product so that it is computed in 64 bits; a negative side counts as
  // 0.
  m.pixels = (long long)std::max(0, w) * std::max(0, h);
  return m;
}

}  // namespace ff
