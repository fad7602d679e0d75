#include "content/screens/TurnPhoneScreen.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "game/core/TurnPhoneCard.h"
#include "platform/ads/AdOverlay.h"

namespace ff {

GameObject* TurnPhoneScreen::Build(const std::string& ui) {
  GameObject* canvas = nullptr;
  try {
    Layout layout(Theme::LoadShared(ui + "theme.json"));
    canvas = layout.LoadCanvas(ui + "turn_phone.json");
    canvas->KeepAcrossLoads();
    // Nothing may be played under the card, the ads' banners included.
    Canvas* c = canvas->Get<Canvas>();
    c->sortOrder = std::max(c->sortOrder, AdOverlay::kSortOrder + 1);
    auto* turn = canvas->Add<TurnPhoneCard>();
    layout.Bind(turn->card, "turnCard");
    layout.BindActions();
    return canvas;
  } catch (const LayoutError& e) {
    Log::Error(std::string("The turn-the-phone card cannot be built: ") + e.what());
    // A canvas without its card would only be an empty layer over every screen.
    if (canvas) canvas->engine().Destroy(canvas);
    return nullptr;
  }
}

}  // namespace ff
