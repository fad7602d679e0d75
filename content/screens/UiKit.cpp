/*
 * Makes simple interface parts in code, without a layout file: canvases, panels, texts, buttons,
 * entrance animations and a sound source. Panel and Text create a child object and position it
 * through Place, and MakeButton is put together from those two. The shapes are painted once and
 * shared. Objects are returned as plain pointers for the caller to adjust further.
 */
#include "content/screens/UiKit.h"

#include "content/art/ProceduralSounds.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteMaker.h"
#include "engine/ui/UIClips.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"

namespace ff {

// Made on the first call and the same object afterwards, so changing it would change every panel
// that uses it.
std::shared_ptr<Sprite> UiKit::RoundedSprite() {
  static std::shared_ptr<Sprite> s = SpriteMaker::RoundedRect("ui-rounded", 128, 128, 36, 10);
  return s;
}

std::shared_ptr<Sprite> UiKit::CircleSprite() {
  static std::shared_ptr<Sprite> s = SpriteMaker::Circle("ui-circle", 128);
  return s;
}

GameObject* UiKit::Canvas(const std::string& name, int sortOrder) {
  GameObject* o = GameObject::Create(name);
  o->Add<UIRect>();
  // The namespace is spelled out because inside this class the plain name means the method.
  o->Add<ff::Canvas>()->sortOrder = sortOrder;
  return o;
}

// Anchor and pivot are the same point, so the offset is measured between matching points of parent
// and child: with anchor x = 1 and offset x = -20 the right edge stays 20 inside the parent's
// right edge. An object that already has a UIRect keeps it and is only moved.
UIRect& UiKit::Place(GameObject& o, Vec2 anchor, Vec2 offset, Vec2 size) {
  UIRect* r = o.Get<UIRect>();
  if (!r) r = o.Add<UIRect>();
  r->SetAnchor(anchor).SetPivot(anchor).SetSize(size).SetPosition(offset);
  return *r;
}

GameObject* UiKit::Panel(Transform& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                         const Color& color, bool rounded) {
  GameObject* o = GameObject::Create(name, &parent);
  Place(*o, anchor, offset, size);
  Image* img = o->Add<Image>();
  img->color = color;
  if (rounded) img->sprite = RoundedSprite();
  return o;
}

GameObject* UiKit::Text(Transform& parent, const std::string& name, const std::string& text, Vec2 anchor,
                        Vec2 offset, Vec2 size, float fontSize, const Color& color, bool bold,
                        TextAlign align) {
  GameObject* o = GameObject::Create(name, &parent);
  Place(*o, anchor, offset, size);
  Label* l = o->Add<Label>();
  l->text = text;
  l->fontSize = fontSize;
  l->color = color;
  l->bold = bold;
  l->alignment = align;
  return o;
}

// Runs on unscaled time, so it also plays while the game's time is stopped.
void UiKit::PopIn(GameObject& o, float seconds, float from) {
  auto* a = o.Add<Animator>();
  a->useUnscaledTime = true;
  a->AddState("Pop", seconds).Clip(UIClips::Pop(from));
}

void UiKit::FadeIn(GameObject& o, float seconds) {
  // The rectangle is added when missing, so that plain objects can be faded too.
  if (!o.Get<UIRect>()) o.Add<UIRect>();
  auto* a = o.Add<Animator>();
  a->useUnscaledTime = true;
  a->AddState("FadeIn", seconds).Clip(UIClips::Fade(0, 1));
}

// The click sound is added before the action and so comes first in the list. Both are optional.
GameObject* UiKit::MakeButton(Transform& parent, const std::string& name, const std::string& caption,
                              Vec2 anchor, Vec2 offset, Vec2 size, const Color& color, const Color& textColor,
                              std::function<void()> onClick, AudioSource* clickSound) {
  GameObject* o = Panel(parent, name, anchor, offset, size, color);
  Button* b = o->Add<Button>();
  if (clickSound) {
    Ref<AudioSource> sound(clickSound);
    b->boundActions.push_back([sound] {
      // The volume is read at each click, so a changed setting counts at once, and a source that
      // is gone stays silent.
      if (sound) sound->PlayOneShot(ProceduralSounds::Click(), GlobalData::sfxVolume.Get());
    });
  }
  // An empty function is left out, since calling one would throw.
  if (onClick) b->boundActions.push_back(std::move(onClick));
  // The font follows the height: a button 80 high gets 80 * 0.45 = 36.
  GameObject* t =
      Text(o->transform(), "Text", caption, {0.5f, 0.5f}, {0, 0}, size, size.y * 0.45f, textColor, true);
  // Replaces the centred placement with one that fills the button, so the caption follows its
  // size.
  t->Get<UIRect>()->Fill();
  return o;
}

// Without music the source stays without a clip and can still play single sounds. The music volume
// is read only once, here.
AudioSource* UiKit::Sounds(std::shared_ptr<AudioClip> music) {
  GameObject* o = GameObject::Create("Sounds");
  AudioSource* s = o->Add<AudioSource>();
  if (music) {
    s->clip = std::move(music);
    s->loop = true;
    s->playOnStart = true;
    s->SetVolume(GlobalData::musicVolume.Get());
  }
  return s;
}

}  // namespace ff
