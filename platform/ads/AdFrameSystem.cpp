/*
 * Ticks the service before draining, so callbacks posted during the tick run in the same frame.
 */
#include "platform/ads/AdFrameSystem.h"

#include "engine/core/Time.h"
#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/LocalAdService.h"

namespace ff {

void AdFrameSystem::Frame() {
  LocalAdService::Get().Tick(Time::UnscaledDeltaTime());
  AdCallbackQueue::Drain();
}

}  // namespace ff
