/*
 * Loads the profile page into "profileContent" and wires one ProfileManager on the host to its
 * widgets. The picture, name, level and level bar each have two places, the page and the main
 * panel, so the manager keeps them in lists and both places are wired alike. After that, each
 * avatar in the data gets a grid item, a picture and a click that hands its index to the manager.
 * The layout file has to be loaded first, because the lookups after it name its widgets.
 */
#include "content/screens/ProfileScreen.h"

#include "content/art/BackgroundPainter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontFitsWidth.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/menu/ProfileManager.h"

namespace ff {

namespace {

// The page sizes every avatar picture to the portrait's natural size; each place keeps the size its layout
// gives it by scale instead.
void ShowAvatarAt(Image& image, int portraitSize) {
  // The scale comes from the width alone, as portraits are square: a place 120 wide with portraits
  // of 240 gets 120 / 240 = 0.5 on both axes. An image without a UIRect is left untouched.
  UIRect* rect = image.gameObject().Get<UIRect>();
  if (!rect) return;
  const float s = rect->Size().x / static_cast<float>(portraitSize);
  image.transform().SetLocalScale({s, s, 1});
  image.color = Color::White();
  image.preserveAspect = true;
}

}  // namespace

// Returns the manager, which the host owns. A null painter means that all portraits are painted
// here, before the call returns.
ProfileManager* ProfileScreen::Build(Layout& layout, const std::string& ui, const AvatarsData& data,
                                     GameObject& host, BackgroundPainter* later) {
  layout.Load(ui + "menu_profile.json", layout.Object("profileContent").transform());
  auto* profile = host.Add<ProfileManager>();
  profile->page = &layout.Object("profilePanel");

  for (const char* id : {"profileAvatar", "mainAvatar"}) {
    Image& img = layout.Get<Image>(id);
    ShowAvatarAt(img, data.size);
    profile->profileImg.emplace_back(&img);
  }
  for (const char* id : {"profileName", "mainName"}) {
    Label& name = layout.Get<Label>(id);
    // A player's name is shown as typed, in no other language; the layout's labels shrink a long one.
    name.translate = false;
    profile->nameTxt.emplace_back(&name);
  }
  for (const char* id : {"profileLevel", "mainLevel"})
    profile->playerLevelTxt.emplace_back(&layout.Get<Label>(id));
  for (const char* id : {"profileLevelBar", "mainLevelBar"})
    profile->progressBar.emplace_back(&layout.Get<Image>(id));
  layout.Bind(profile->progressTxt, "profileProgressTxt");
  profile->highlighter = layout.Object("avatarFrame").Get<UIRect>();
  layout.Bind(profile->inputFeild, "nameField");
  // The field's typed text and its hint are separate labels and either may be absent, so each is
  // tested before it gets its own fitting component.
  if (Label* typed = profile->inputFeild->textLabel.get()) typed->gameObject().Add<FontFitsWidth>();
  if (Label* hint = profile->inputFeild->placeholderLabel.get()) hint->gameObject().Add<FontFitsWidth>();
  layout.Bind(profile->winsTxt, "winsTxt");
  layout.Bind(profile->winStreakTxt, "winStreakTxt");
  layout.Bind(profile->killsTxt, "killsTxt");
  layout.Bind(profile->storePurchasesTxt, "storePurchasesTxt");
  layout.Bind(profile->upgradesTxt, "upgradesTxt");

  // The click handlers hold this Ref instead of the raw pointer, so a click after the manager is
  // gone does nothing.
  Ref<ProfileManager> page(profile);
  for (size_t i = 0; i < data.avatars.size(); ++i) {
    GameObject& item = layout.MakeItem("avatarGrid");
    item.SetName("Avatar" + std::to_string(i));
    Image* picture = item.Get<Image>();
    if (picture) {
      const std::string name = "avatar-" + std::to_string(i);
      // The stored avatar is needed at once by the main panel, so it skips the painter. The
      // painter's job copies the name, look and size because it can run after this call has
      // returned, when the reference to the data may no longer hold.
      if (later && static_cast<int>(i) != ProfileManager::ProfileID.Get())
        picture->sprite =
            later->Later(name, AvatarArt::PortraitSize(data.size), AvatarArt::PortraitSize(data.size),
                         [name, look = data.avatars[i], size = data.size] {
                           return AvatarArt::Portrait(name, look, size)->pixels;
                         });
      else
        picture->sprite = AvatarArt::Portrait(name, data.avatars[i], data.size);
      picture->color = Color::White();
      picture->preserveAspect = true;
    }
    Button* button = item.Get<Button>();
    // An item without a button still shows its picture but cannot be chosen.
    if (!button) continue;
    const int index = static_cast<int>(i);
    button->boundActions.push_back([page, index] {
      if (page) page->SetAvatar(index);
    });
    profile->avatarsSprites.emplace_back(button);
  }
  return profile;
}

}  // namespace ff
