#pragma once
#include <string>

namespace ff {

// How much the renderer draws: one set of these is applied when a scene starts. The defaults draw everything.
struct RenderQuality {
  std::string name = "High";
  // Share of the window's width and height the 3D picture is drawn at, then stretched to the window; the UI
  // is always drawn at the window's own size. Kept in [kMinRenderScale, 1].
  float renderScale = 1;
  // Round contact shadows under the objects that carry a BlobShadow.
  bool shadows = true;
  // Share of the particles each effect emits, in [0, 1].
  float particleShare = 1;
  // Objects whose bounding sphere lies wholly beyond this many metres from the camera are not drawn; 0 draws
  // as far as the camera sees.
  float drawDistance = 0;
  // The scene's fog distances are multiplied by this, so the fog can hide a shorter draw distance.
  float fogScale = 1;
  // Below full scale, the picture is stretched with smooth (linear) filtering, or else sharp: each drawn
  // pixel becomes a block of window pixels (cheaper for the software rasteriser; best at a scale of 1/2).
  bool smoothUpscale = true;
  // On a high-density screen (more than one drawable pixel per window point), the 3D picture is drawn at no
  // more than this many pixels per point: the render scale shrinks further by maxPixelRatio / pixelRatio. The
  // UI keeps every pixel. 0 draws at the screen's full density.
  float maxPixelRatio = 0;

  static constexpr float kMaxPixelRatio = 8;
  // The share of the drawable's width and height the 3D picture is drawn at, for a screen's pixel ratio.
  float ScaleAt(float pixelRatio) const;

  // Smoothing of the 3D picture's edges: none; a cheap filter over the finished picture that blends the
  // pixels of stair-stepped edges with their neighbours; or multisampling with `multisamples` samples per
  // pixel (the driver's largest count when it has fewer).
  enum class AntiAliasing { None, EdgeFilter, Multisample };
  AntiAliasing antiAliasing = AntiAliasing::None;
  int multisamples = 4;
  // The same choice for a software rasteriser, where multisampling costs two to three times the whole frame
  // and the filter a few milliseconds: what a set draws there (see QualitySets::Resolve).
  AntiAliasing softwareAntiAliasing = AntiAliasing::None;
  int softwareMultisamples = 4;

  static constexpr float kMinRenderScale = 0.25f;
  static constexpr int kMaxMultisamples = 16;
  // The anti-aliasing as data files and bench lines name it: "none", "filter", "msaa4" ...
  std::string AntiAliasingName() const;
  // Reads such a name; false for an unknown one or a sample count outside 2..kMaxMultisamples.
  static bool ParseAntiAliasing(const std::string& name, AntiAliasing& mode, int& samples);
  // The same set with every value brought into its range.
  RenderQuality Clamped() const;
};

}  // namespace ff
