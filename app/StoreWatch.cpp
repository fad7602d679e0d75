/*
 * Polls storage once a frame and retries the preference store after scene loads.
 */
#include "app/StoreWatch.h"

#include "engine/os/FileSync.h"
#include "engine/storage/BakeCache.h"
#include "engine/storage/Prefs.h"
#include "game/core/UnsavedProgressNotice.h"

namespace ff {

void StoreWatch::SceneLoaded() {
  Prefs::Current().Retry();
}

void StoreWatch::Frame() {
  // TakeWritten is asked only where copying is deferred.
  if (FileSync::Deferred() && BakeCache::TakeWritten()) FileSync::Keep(BakeCache::Folder());
  // A live notice_ prevents a second one.
  if (notice_ || !Prefs::Current().IsSessionStore()) return;
  GameObject* o = GameObject::Create("UnsavedProgressNotice");
  o->KeepAcrossLoads();
  o->Add<UnsavedProgressNotice>();
  notice_ = o;
}

}  // namespace ff
