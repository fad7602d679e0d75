#pragma once
#include <string>

#include "content/readers/AvatarsData.h"

namespace ff {

class BackgroundPainter;
class GameObject;
class Layout;
class ProfileManager;

// The profile page (ui/menu_profile.json, in "profileContent"): the avatar choices painted from the data, the
// name field, the level and the statistics; and the main panel's profile button, which shows the name, the
// avatar and the level too. The manager sits on `host`, an object that is on from the menu's start, so the
// main panel shows the stored name and avatar at once. With a painter, only the stored avatar's picture is
// painted at once, the others by the painter. The layout's BindActions comes afterwards.
class ProfileScreen {
 public:
  static ProfileManager* Build(Layout& layout, const std::string& uiFolder, const AvatarsData& data,
                               GameObject& host, BackgroundPainter* later = nullptr);
};

}  // namespace ff
