#pragma once
#include "engine/os/AppInfo.h"
#include "engine/os/ContentFolder.h"

namespace ff {

// Who the game is to the engine: its identifier (the store page's link ends with it), the name its data
// folder goes by, its window title, and how its content folder is recognised. The build writes the build-tree
// file beside the executable (app/CMakeLists.txt).
inline void UseGameIdentity() {
  AppInfo::SetIdentifier("com.fossilfares.taxi");
  AppInfo::SetName("fossilfares");
  AppInfo::SetTitle("Fossil Fares");
  ContentFolder::Use({"fossilfares.content-dir", {"vehicles.json", "levels"}});
}

}  // namespace ff
