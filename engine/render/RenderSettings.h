#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace ff {

// The scene's environment: sky material, ambient sky colour and fog. A scene carries one on any object; it
// goes with its scene. With none, Defaults() applies.
class RenderSettings : public Component {
  FF_COMPONENT(RenderSettings)
 public:
  std::shared_ptr<Material> skyMaterial;  // Kind::Sky; nullptr = the camera's clear colour
  Color ambientSkyColor = Color(0.55f, 0.6f, 0.7f);
  bool fog = true;
  Color fogColor = Color::FromBytes(190, 225, 245);
  // The fog takes the sky material's horizon colour instead of fogColor, so far objects melt into whatever
  // sky the scene shows.
  bool fogFollowsSky = false;
  // Linear fog from fogStart to fogEnd metres when fogDensity is 0, else exponential squared with that
  // density.
  float fogStart = 60.0f;
  float fogEnd = 300.0f;
  float fogDensity = 0.0f;

  // The first live RenderSettings of the running engine, or nullptr.
  static RenderSettings* Active();
  // The values used when a scene has no RenderSettings.
  static const RenderSettings& Defaults();
};

}  // namespace ff
