#include "engine/ui/LayoutError.h"

namespace ff {

namespace {

std::string Compose(const std::string& file, const std::string& place, const std::string& field,
                    const std::string& problem) {
  std::string m = file;
  if (!place.empty()) m += ": " + place;
  if (!field.empty()) m += ": " + field;
  return m + ": " + problem;
}

}  // namespace

LayoutError::LayoutError(const std::string& file, const std::string& place, const std::string& field,
                         const std::string& problem)
    : std::runtime_error(Compose(file, place, field, problem)), file_(file), place_(place), field_(field) {}

}  // namespace ff
