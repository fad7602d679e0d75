#pragma once
#include <string>
#include <vector>

#include "content/readers/FrontEndData.h"

namespace ff {

class Engine;
class Layout;
class Loading;

// The loading scene (scene 0): the loading screen of loading.json over a plain background, filling its bar,
// showing three tips and then loading the scene named in menu.json (the menu). It also starts the analytics
// handler, which lives on across every later load.
class FrontEndScenes {
 public:
  static void BuildLoading(Engine& engine, const FrontEndData& data);
  // Puts a loading screen on the widget "loadingScreen" of a layout that holds loading.json: its bar, tip
  // and version label, the bar's rounded look, the scene it loads and the tips. The bar starts empty.
  static Loading* WireLoading(const Layout& layout, const FrontEndData::LoadingScreen& screen,
                              const std::vector<std::string>& tips);
};

}  // namespace ff
