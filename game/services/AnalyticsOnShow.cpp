/*
 * Calls the bound action on each enable, unless the action or handler is empty.
 */
#include "game/services/AnalyticsOnShow.h"

#include "game/services/MetrionAnalyticsHandler.h"

namespace ff {

void AnalyticsOnShow::OnEnabled() {
  if (send && MetrionAnalyticsHandler::ins) send(*MetrionAnalyticsHandler::ins);
}

}  // namespace ff
