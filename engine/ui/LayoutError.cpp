/*
 * Builds the text of a layout error from file, place and problem, and picks the offending field's
 * name out of the problem's wording.
 */
#include "engine/ui/LayoutError.h"

namespace ff {

namespace {

std::string Compose(const std::string& file, const std::string& place, const std::string& problem) {
  std::string rest = problem;
  // A reader's message may already start with the file name, which would otherwise appear twice.
  if (rest.rfind(file + ": ", 0) == 0) rest = rest.substr(file.size() + 2);
  std::string m = file;
  if (!place.empty()) m += ": " + place;
  return m + ": " + rest;
}

// Relies on the wording field "path": widgets[0].children[5].style gives style, and a.tags[2]
// gives tags. Without that wording the result is empty.
std::string FieldOf(const std::string& problem) {
  size_t at = problem.find("field \"");
  if (at == std::string::npos) return "";
  at += 7;
  size_t end = problem.find('"', at);
  std::string path = problem.substr(at, end == std::string::npos ? std::string::npos : end - at);
  size_t dot = path.find_last_of('.');
  if (dot != std::string::npos) path = path.substr(dot + 1);
  if (size_t bracket = path.find('['); bracket != std::string::npos) path = path.substr(0, bracket);
  return path;
}

}  // namespace

LayoutError::LayoutError(const std::string& file, const std::string& place, const std::string& problem)
    : std::runtime_error(Compose(file, place, problem)),
      file_(file),
      place_(place),
      field_(FieldOf(problem)) {}

void LayoutError::ThrowNew(const std::vector<std::string>& problems, size_t seen, const std::string& file,
                           const std::string& place) {
  // An index equal to the size means nothing was added, so the call returns.
  if (problems.size() > seen) throw LayoutError(file, place, problems[seen]);
}

}  // namespace ff
