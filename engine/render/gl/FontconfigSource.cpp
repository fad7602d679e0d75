/*
 * Builds the fallback chain for a typeface by querying Fontconfig. Chain answers from a
 * process-wide cache and calls Look on a miss; Look first matches each named family, then walks a
 * sorted list of other fonts, and Add filters both. Named families must go in first, because the
 * chain is tried in order and Add drops later duplicates.
 */
#include "engine/render/gl/FontconfigSource.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>

namespace ff {
namespace {

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

Pattern Query(FcConfig* config, const std::string& family, int weight) {
  Pattern p(FcPatternCreate());
  FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(p.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(p.get(), FC_SCALABLE, FcTrue);
  // Both substitutions must run before matching: the first applies the user's configuration rules,
  // the second fills in the properties still unset.
  FcConfigSubstitute(config, p.get(), FcMatchPattern);
  FcDefaultSubstitute(p.get());
  return p;
}

// FcFontMatch returns the closest font even when the family is not installed, so the result's
// names are checked. A font can list several, for instance in different languages, hence the loop.
bool HasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
  return false;
}

// Adds a matched font to the chain unless it is there already (or, for a fallback, another face of a family
// there) or is no scalable outline font SDL2_ttf draws.
void Add(FcPattern* font, std::vector<FontFile>& chain, bool fallback, int weight) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return;
  FcBool scalable = FcFalse;
  if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return;
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  std::string path(reinterpret_cast<const char*>(file));
  for (const FontFile& f : chain)
    if (f.path == path && f.index == index) return;
  FcChar8* family = nullptr;
  FcPatternGetString(font, FC_FAMILY, 0, &family);
  if (fallback && family)
    for (const FontFile& f : chain)
      if (f.family == reinterpret_cast<const char*>(family)) return;
  FontFile f{path, index, family ? reinterpret_cast<const char*>(family) : path, {}};
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars) {
    // The copy holds its own reference to the character set, so covers still works after Look has
    // freed the pattern it came from.
    std::shared_ptr<FcCharSet> own(FcCharSetCopy(chars), FcCharSetDestroy);
    f.covers = [own](char32_t c) { return FcCharSetHasChar(own.get(), FcChar32(c)) != FcFalse; };
  }
  // A matched family says so itself (the configuration's synthetic bold); a fallback by its face's weight.
  FcBool embolden = FcFalse;
  int faceWeight = 0;
  if (FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
    f.embolden = embolden != FcFalse;
  else if (FcPatternGetInteger(font, FC_WEIGHT, 0, &faceWeight) == FcResultMatch)
    f.embolden = weight >= 600 && FcWeightToOpenType(faceWeight) < weight - 150;
  chain.push_back(std::move(f));
}

}  // namespace

std::vector<FontFile> FontconfigSource::Chain(bool bold) const {
  // Asked once to check a font exists and again by the renderer: the configuration is asked once a run.
  static std::mutex lock;
  // Keyed by weight and family names, so sources for equal typefaces share an entry. An empty
  // result is kept too, so fonts installed later in the run are not noticed.
  static std::map<std::string, std::vector<FontFile>> found;
  std::string key = std::to_string(bold ? typeface_.boldWeight : typeface_.regularWeight);
  for (const std::string& family : typeface_.families) key += "\n" + family;
  // Held during Look as well, so a second thread waits for the result instead of repeating the
  // slow query.
  std::lock_guard hold(lock);
  auto it = found.find(key);
  if (it != found.end()) return it->second;
  return found[key] = Look(bold);
}

std::vector<FontFile> FontconfigSource::Look(bool bold) const {
  std::vector<FontFile> chain;
  if (!FcInit()) return chain;
  FcConfig* config = FcConfigGetCurrent();
  int weight = bold ? typeface_.boldWeight : typeface_.regularWeight;
  for (const std::string& family : typeface_.families) {
    Pattern query = Query(config, family, weight);
    FcResult result = FcResultNoMatch;
    Pattern font(FcFontMatch(config, query.get(), &result));
    if (font && result == FcResultMatch && HasFamily(font.get(), family))
      Add(font.get(), chain, false, weight);
  }
  if (typeface_.families.empty()) return chain;
  // Whatever else is installed, for the characters none of the named families has.
  Pattern query = Query(config, typeface_.families.front(), weight);
  FcResult result = FcResultNoMatch;
  // FcTrue trims fonts that add no characters beyond those earlier in the list. The set owns its
  // patterns, so Add copies what it keeps.
  std::unique_ptr<FcFontSet, FontSetFree> sorted(FcFontSort(config, query.get(), FcTrue, nullptr, &result));
  if (sorted)
    for (int i = 0; i < sorted->nfont; ++i) Add(sorted->fonts[i], chain, true, weight);
  return chain;
}

std::string FontconfigSource::Looked() const {
  std::string names;
  for (const std::string& n : typeface_.families) names += (names.empty() ? "" : ", ") + n;
  return "the system's font configuration has no font for " + names + " and no other scalable font";
}

}  // namespace ff
