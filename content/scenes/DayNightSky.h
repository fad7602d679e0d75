#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Light;
class Material;
class RenderSettings;

// Gives the scene its day or its night look when it starts: the stored "IsDayTime" exactly 1 picks day, any
// other value (or none) night. Sets the sky material, ambient colour and fog colour of the scene's settings
// and the colour of its sun.
class DayNightSky : public Component {
  FF_COMPONENT(DayNightSky)
 public:
  struct Look {
    std::shared_ptr<Material> sky;
    Color ambient;
    Color light;
    Color fog;
  };
  // The colours a look is made from: the sky's three gradient stops, then ambient, sun and fog.
  struct Palette {
    Color top, horizon, bottom;
    Color ambient;
    Color light;
    Color fog;
  };
  static Look FromPalette(const Palette& p);
  // A bright midday blue that pales to the horizon, and a deep blue night with a lighter horizon.
  static Palette DayPalette();
  static Palette NightPalette();

  // Makes a scene's environment: an "Environment" object with fogged render settings and this component, and
  // a "Sun" light turned by sunEuler; the stored choice is applied at once, so the first frame already shows
  // it.
  static DayNightSky* CreateEnvironment(float fogStart, float fogEnd, const Vec3& sunEuler,
                                        const Palette& day, const Palette& night);

  Look day, night;
  Ref<Light> sun;
  Ref<RenderSettings> settings;

  bool IsDay() const { return isDay_; }
  // Applies the look for the stored choice now.
  void Apply();

 protected:
  void OnStarted() override { Apply(); }

 private:
  bool isDay_ = false;
};

}  // namespace ff
