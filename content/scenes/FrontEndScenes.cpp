#include "content/scenes/FrontEndScenes.h"

#include "content/common/ContentData.h"
#include "content/scenes/AdsSetup.h"
#include "content/screens/UiKit.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/ui/FillBarWidth.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "game/menu/Loading.h"
#include "game/services/MetrionAnalyticsHandler.h"

namespace ff {

namespace {

// The bar grows inside its track from a round dot to the track's inner width.
constexpr float kBarMinWidth = 44;
constexpr float kBarInset = 10;

}  // namespace

Loading* FrontEndScenes::WireLoading(const Layout& layout, const FrontEndData::LoadingScreen& screen,
                                     const std::vector<std::string>& tips) {
  GameObject& panel = layout.Object("loadingScreen");
  auto* loading = panel.Add<Loading>();
  loading->SceneToLoad = screen.scene;
  loading->fillSpeed = screen.fillSpeed;
  loading->instructions = tips;
  layout.Bind(loading->loadingSlider, "loadingBar");
  layout.Bind(loading->instructText, "loadingTip");
  layout.Bind(loading->versionTxt, "loadingVersion");
  loading->loadingSlider->SetFillAmount(0);
  auto* bar = panel.Add<FillBarWidth>();
  bar->source = loading->loadingSlider;
  UIRect& rect = layout.Get<UIRect>("loadingBar");
  bar->bar = &rect;
  bar->minWidth = kBarMinWidth;
  Transform* track = rect.transform().Parent();
  UIRect* trackRect = track ? track->gameObject().Get<UIRect>() : nullptr;
  bar->fullWidth = trackRect ? trackRect->Size().x - 2 * kBarInset : kBarMinWidth;
  return loading;
}

void FrontEndScenes::BuildLoading(Engine& engine, const FrontEndData& d) {
  // The analytics handler starts here, the first scene, and lives on across every later load.
  GameObject::Create("MetrionAnalytics")->Add<MetrionAnalyticsHandler>();
  // So is the ad manager (a menu started directly makes it there).
  AdsSetup::Spawn(engine, ContentData::Path("ads.json"));
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Tags::kMainCamera);
  Camera* c = cam->Add<Camera>();
  c->isMain = true;
  c->clearColor = d.loadingBackground;
  try {
    const std::string ui = ContentData::Folder() + "/ui/";
    Layout layout(Theme::LoadShared(ui + "theme.json"));
    layout.LoadCanvas(ui + "loading.json");
    WireLoading(layout, d.bootLoading, d.tips);
  } catch (const LayoutError& e) {
    // Without its screen the loading scene still moves on, so the game stays playable.
    Log::Error(std::string("Loading: the loading screen cannot be built: ") + e.what());
    GameObject* canvas = UiKit::Canvas("LoadingUI");
    auto* loading = canvas->Add<Loading>();
    loading->SceneToLoad = d.bootLoading.scene;
    loading->fillSpeed = d.bootLoading.fillSpeed;
    loading->loadingSlider = canvas->Add<Image>();
    loading->loadingSlider->SetFillAmount(0);
  }
}

}  // namespace ff
