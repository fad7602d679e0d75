#pragma once
#include <string_view>

namespace ff {

// Outcome of the analytics service's dependency check: available, or why it is not.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther
};

std::string_view DependencyStatusName(DependencyStatus status);

}  // namespace ff
