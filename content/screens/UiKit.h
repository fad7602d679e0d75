#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/ui/TextAlign.h"

namespace ff {

class AudioSource;
class Button;
class GameObject;
class Image;
class Label;
class Sprite;
class Transform;
class UIRect;

// Small builders for the placeholder screens: a canvas, rounded panels, labels and buttons laid out in
// reference pixels (1920 x 1080, origin top-left, y down).
class UiKit {
 public:
  static GameObject* Canvas(const std::string& name, int sortOrder = 0);
  // An element anchored at a point of its parent (0..1 each way), its pivot at the same point, moved by
  // offset.
  static UIRect& Place(GameObject& o, Vec2 anchor, Vec2 offset, Vec2 size);
  static GameObject* Panel(Transform& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                           const Color& color, bool rounded = true);
  static GameObject* Text(Transform& parent, const std::string& name, const std::string& text, Vec2 anchor,
                          Vec2 offset, Vec2 size, float fontSize, const Color& color, bool bold = false,
                          TextAlign align = TextAlign::Center);
  // Opening animations in real time, so they also play while the game is paused: a pop from a smaller
  // scale, or a fade of the whole element in from transparent. They replay whenever the object is switched
  // on.
  static void PopIn(GameObject& o, float seconds = 0.3f, float from = 0.6f);
  static void FadeIn(GameObject& o, float seconds = 0.2f);
  // A rounded button with a centred caption; onClick is bound as the scene's action, after a click sound on
  // clickSound when one is given.
  static GameObject* MakeButton(Transform& parent, const std::string& name, const std::string& caption,
                                Vec2 anchor, Vec2 offset, Vec2 size, const Color& color,
                                const Color& textColor, std::function<void()> onClick,
                                AudioSource* clickSound = nullptr);
  // A scene's sound player: music (looping, playing from the start) when a clip is given, effects at the
  // stored effect volume as one-shots over it.
  static AudioSource* Sounds(std::shared_ptr<class AudioClip> music);

  // Shared procedural sprites, made once.
  static std::shared_ptr<Sprite> RoundedSprite();
  static std::shared_ptr<Sprite> CircleSprite();
};

}  // namespace ff
