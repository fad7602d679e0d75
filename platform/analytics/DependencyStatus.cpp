/*
 * Gives each dependency status its enumerator's name as text; the views point at string literals,
 * so callers may keep them.
 */
#include "platform/analytics/DependencyStatus.h"

namespace ff {

std::string_view DependencyStatusName(DependencyStatus status) {
  // Without a default label, compilers that check enum switches can warn when a new status has no
  // case here.
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "Unknown";
}

}  // namespace ff
