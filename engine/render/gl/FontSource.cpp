/*
 * Chooses where UI fonts come from: a non-empty folder variable wins even in builds with
 * Fontconfig, and packedFolder matters only in builds without it, where PackedFontSource searches
 * it.
 */
#include "engine/render/gl/FontSource.h"

#include <cstdlib>

#include "engine/render/gl/PackedFontSource.h"
#ifdef FF_HAVE_FONTCONFIG
#include "engine/render/gl/FontconfigSource.h"
#endif

namespace ff {

std::unique_ptr<FontSource> FontSource::For(const Typeface& typeface, const std::string& packedFolder) {
  if (const char* only = std::getenv(kFolderVariable); only && *only)
    return std::make_unique<PackedFontSource>(typeface, only);
#ifdef FF_HAVE_FONTCONFIG
  (void)packedFolder;
  return std::make_unique<FontconfigSource>(typeface);
#else
  return std::make_unique<PackedFontSource>(typeface, packedFolder);
#endif
}

}  // namespace ff
