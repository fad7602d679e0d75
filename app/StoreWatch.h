#pragma once
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"

namespace ff {

// Keeps the player's store honest while the game runs: on each scene load it tries a session store's file
// again (writing through what the session holds once it can), and once the store cannot save it puts the
// unsaved-progress notice on screen, where it stays across scene loads and shows while saving fails. Where
// files last only once copied (a browser page), it also has the cache's newly made entries copied, so the
// next start reads them instead of painting them again.
class StoreWatch : public EngineSystem {
 public:
  explicit StoreWatch(Engine&) {}
  void Frame() override;
  void SceneLoaded() override;

 private:
  Ref<GameObject> notice_;
};

}  // namespace ff
