#include "engine/render/gl/GlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlScenePass.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlTarget.h"
#include "engine/render/gl/GlUiBatcher.h"
#include "engine/render/gl/TtfFonts.h"
#include "engine/render/gl/TtfTextMeasurer.h"

namespace ff {

struct GlRenderBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlFunctions gl;
  std::string rendererName;
  bool finish = false;
  bool fullscreen = false;
  bool windowDepth = false;  // the window has a depth buffer
  int drawCalls = 0, uiDrawCalls = 0;

  std::shared_ptr<TtfFonts> fonts;
  std::shared_ptr<TtfTextMeasurer> measurer;
  std::unique_ptr<GlResourceCache> cache;
  std::unique_ptr<GlScenePass> scene;
  std::unique_ptr<GlUiBatcher> ui;

  // A frame buffer with a colour texture and, if asked for, a depth buffer; remade when its size changes.
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    bool smooth = false;  // the colour texture's filter
    int samples = 0;      // of a multisampled target (colour and depth in render buffers)
    bool complete = false, reported = false;
  };
  Target capture;  // the whole picture, read back for screenshots
  // The 3D picture, at the render scale, put on the window afterwards (unless it goes straight into a window
  // with a depth buffer at full scale): the software rasteriser takes its fast paths for plain copies and
  // simple blends (the picture put on the window, much of the UI) only into a frame buffer without a depth
  // buffer, even with depth testing off.
  Target scenePicture;
  // The 3D picture drawn with several samples per pixel, then resolved into scenePicture.
  Target multisampled;
  int maxSamples = 0;
  GLuint stretchProg = 0, stretchVao = 0;
  GLuint edgeProg = 0;

  ~Impl() {
    if (context) {
      // GL objects go while their context is current.
      if (stretchProg) gl.DeleteProgram(stretchProg);
      if (edgeProg) gl.DeleteProgram(edgeProg);
      DropTarget(scenePicture);
      DropTarget(multisampled);
      DropTarget(capture);
      if (stretchVao) gl.DeleteVertexArrays(1, &stretchVao);
      ui.reset();
      scene.reset();
      cache.reset();
      measurer.reset();
      fonts.reset();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
  }

  bool Init(const WindowOptions& o, std::string* error) {
    std::string missing;
    if (!gl.Load(&missing)) {
      if (error) *error = "OpenGL entry point missing: " + missing;
      return false;
    }
    const GLubyte* r = gl.GetString(GL_RENDERER);
    const GLubyte* v = gl.GetString(GL_VERSION);
    std::string name = GlTarget::UnmaskedRenderer();
    if (name.empty()) name = r ? reinterpret_cast<const char*>(r) : "unknown";
    rendererName = name + " (OpenGL " + (v ? reinterpret_cast<const char*>(v) : "?") + ")";
    fonts = std::make_shared<TtfFonts>(o.typeface, o.packedFontFolder);
    measurer = std::make_shared<TtfTextMeasurer>(fonts);
    cache = std::make_unique<GlResourceCache>(gl, *fonts);
    scene = std::make_unique<GlScenePass>(gl, *cache);
    ui = std::make_unique<GlUiBatcher>(gl, *cache, *fonts);
    if (!scene->Init(error) || !ui->Init(error)) return false;
    std::string err;
    stretchProg = gl.BuildProgram(GlShaders::kStretchVertex, GlShaders::kStretchFragment, &err);
    if (!stretchProg) {
      if (error) *error = "shader build failed: " + err;
      return false;
    }
    gl.UseProgram(stretchProg);
    gl.Uniform1i(gl.GetUniformLocation(stretchProg, "uTex"), 0);
    edgeProg = gl.BuildProgram(GlShaders::kStretchVertex, GlShaders::kEdgeFilterFragment, &err);
    if (!edgeProg) {
      if (error) *error = "shader build failed: " + err;
      return false;
    }
    gl.UseProgram(edgeProg);
    gl.Uniform1i(gl.GetUniformLocation(edgeProg, "uTex"), 0);
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    gl.GenVertexArrays(1, &stretchVao);
    cache->Init();
    return true;
  }

  void DropTarget(Target& t) {
    if (!t.fbo) return;
    gl.DeleteFramebuffers(1, &t.fbo);
    if (t.samples)
      gl.DeleteRenderbuffers(1, &t.color);
    else
      gl.DeleteTextures(1, &t.color);
    if (t.depth) gl.DeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
    t.samples = 0;
  }

  // Whether t is a complete frame buffer of w x h; a failure is logged once per target.
  bool Ensure(Target& t, int w, int h, bool withDepth, const char* incomplete) {
    if (t.fbo && w == t.w && h == t.h) return t.complete;
    DropTarget(t);
    t.w = w, t.h = h;
    t.color = cache->MakeTexture(w, h, nullptr, false, false);
    t.smooth = false;
    if (withDepth) {
      gl.GenRenderbuffers(1, &t.depth);
      gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
      gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    gl.GenFramebuffers(1, &t.fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepth) gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!t.complete && !t.reported) {
      Log::Warning(incomplete);
      t.reported = true;
    }
    return t.complete;
  }

  // Whether t is a complete multisampled frame buffer of w x h with the given samples, colour and depth.
  bool EnsureMultisampled(Target& t, int w, int h, int samples) {
    if (t.fbo && w == t.w && h == t.h && samples == t.samples) return t.complete;
    DropTarget(t);
    t.w = w, t.h = h, t.samples = samples;
    gl.GenRenderbuffers(1, &t.color);
    gl.BindRenderbuffer(GL_RENDERBUFFER, t.color);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    gl.GenRenderbuffers(1, &t.depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    gl.GenFramebuffers(1, &t.fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!t.complete && !t.reported) {
      Log::Warning("Multisampled frame buffer incomplete; drawing the 3D picture without multisampling");
      t.reported = true;
    }
    return t.complete;
  }

  // Draws the 3D picture into scenePicture (bound afterwards): straight, or with several samples per pixel
  // and then resolved into it.
  int DrawPicture(const RenderFrame& f, int sw, int sh) {
    const int samples = std::min(f.multisamples, maxSamples);
    const bool msaa = f.antiAliasing == RenderQuality::AntiAliasing::Multisample && samples > 1 &&
                      EnsureMultisampled(multisampled, sw, sh, samples);
    gl.BindFramebuffer(GL_FRAMEBUFFER, msaa ? multisampled.fbo : scenePicture.fbo);
    Clear(f, sw, sh);
    int calls = scene->Draw(f);
    if (msaa) {
      gl.BindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.fbo);
      gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, scenePicture.fbo);
      gl.BlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      gl.BindFramebuffer(GL_FRAMEBUFFER, scenePicture.fbo);
    }
    return calls;
  }

  void Clear(const RenderFrame& f, int w, int h) {
    gl.Viewport(0, 0, w, h);
    Color clear = f.hasCamera ? (f.hasSky ? f.skyHorizon : f.clearColor) : Color::Black();
    gl.ClearColor(clear.r, clear.g, clear.b, 1);
    gl.DepthMask(GL_TRUE);
    // The sky is drawn wherever nothing else is, so with one only depth needs clearing.
    gl.Clear(f.hasCamera && f.hasSky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Draws a frame into `target` at the frame's size (the 3D picture at its render scale, put over the whole
  // target, then the UI); returns the draw calls issued.
  int DrawScene(const RenderFrame& f, GLuint target) {
    int w = std::max(1, f.width), h = std::max(1, f.height);
    int calls = 0;
    int sw = std::clamp(int(float(w) * f.renderScale + 0.5f), 1, w),
        sh = std::clamp(int(float(h) * f.renderScale + 0.5f), 1, h);
    // A full-scale picture without anti-aliasing goes straight into a window with a depth buffer.
    const bool direct = target == 0 && windowDepth && sw == w && sh == h &&
                        f.antiAliasing == RenderQuality::AntiAliasing::None;
    bool offscreen = f.hasCamera && !direct &&
                     Ensure(scenePicture, sw, sh, true,
                            "Frame buffer for the 3D picture incomplete; drawing it without "
                            "depth testing");
    if (offscreen) {
      calls += DrawPicture(f, sw, sh);
      // Two triangles over the whole target, which the software rasteriser fills as one rectangle on its fast
      // path; they cover every pixel and the UI does not depth test, so the target needs no clear. At full
      // scale, or stretched sharply, each pixel takes the nearest texel.
      gl.BindFramebuffer(GL_FRAMEBUFFER, target);
      gl.Viewport(0, 0, w, h);
      gl.Disable(GL_DEPTH_TEST);
      gl.Disable(GL_BLEND);
      gl.Disable(GL_CULL_FACE);
      gl.Disable(GL_SCISSOR_TEST);
      const bool edges = f.antiAliasing == RenderQuality::AntiAliasing::EdgeFilter;
      const bool reduced = sw < w || sh < h;
      gl.UseProgram(edges ? edgeProg : stretchProg);
      gl.ActiveTexture(GL_TEXTURE0);
      gl.BindTexture(GL_TEXTURE_2D, scenePicture.color);
      // The edge filter reads whole texels, so a reduced picture stays sharp with it.
      const bool smooth = !edges && f.smoothUpscale && reduced;
      if (scenePicture.smooth != smooth) {
        scenePicture.smooth = smooth;
        GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      }
      gl.BindVertexArray(stretchVao);
      gl.DrawArrays(GL_TRIANGLES, 0, 6);
      ++calls;
      // The picture goes to the rasteriser before the UI, which it draws while the UI is being turned into
      // triangles, and apart from the UI, so that it stays on the fast path: in one go the rasteriser takes
      // the slow path for everything in a tile that also holds a UI triangle.
      gl.Flush();
    } else {
      gl.BindFramebuffer(GL_FRAMEBUFFER, target);
      Clear(f, w, h);
      if (f.hasCamera) calls += scene->Draw(f);
    }
    uiDrawCalls = ui->Draw(f);
    calls += uiDrawCalls;
    gl.BindVertexArray(0);
    return calls;
  }

  void Draw(const RenderFrame& f) {
    cache->BeginFrame();
    drawCalls = DrawScene(f, 0);
    SDL_GL_SwapWindow(window);
    if (finish) WaitUntilDrawn();
    cache->EndFrame();
  }

  // Returns once the GPU has done everything asked of it so far.
  void WaitUntilDrawn() {
    if (!GlTarget::kFinishByReadback) {
      gl.Finish();
      return;
    }
    GLubyte pixel[4];
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  }

  bool Capture(const RenderFrame& f, int& w, int& h, std::vector<uint8_t>& rgba) {
    w = std::max(1, f.width), h = std::max(1, f.height);
    if (!Ensure(capture, w, h, false, "Offscreen frame buffer incomplete; no screenshots")) {
      gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    DrawScene(f, capture.fbo);
    rgba.resize(size_t(w) * h * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom to top.
    size_t stride = size_t(w) * 4;
    std::vector<uint8_t> row(stride);
    for (int y = 0; y < h / 2; ++y) {
      uint8_t* a = &rgba[size_t(y) * stride];
      uint8_t* b = &rgba[size_t(h - 1 - y) * stride];
      std::memcpy(row.data(), a, stride);
      std::memcpy(a, b, stride);
      std::memcpy(b, row.data(), stride);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
  }
};

namespace {

// Whether a window at x, y of w x h shows enough of itself on some display to be grabbed and moved back: a
// stored place may name a display that is gone.
bool OnSomeDisplay(int x, int y, int w, int h) {
  constexpr int kVisible = 64;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect b{};
    if (SDL_GetDisplayUsableBounds(d, &b) != 0 && SDL_GetDisplayBounds(d, &b) != 0) continue;
    int left = std::max(x, b.x), right = std::min(x + w, b.x + b.w);
    int top = std::max(y, b.y), bottom = std::min(y + h, b.y + b.h);
    if (right - left >= kVisible && bottom - top >= kVisible && y >= b.y) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GlRenderBackend> {
    if (error) *error = why;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
  GlTarget::TuneHeap();
  auto impl = std::make_unique<Impl>();
  const bool depthBuffer = o.depthBuffer || !GlTarget::kDepthlessWindowChoice;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GlTarget::kContextMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GlTarget::kContextMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      GlTarget::kWebGl ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 24 : 0);
  // High-DPI: the drawable has the display's own pixels (the input backend scales pointer positions to them).
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (o.position && OnSomeDisplay(o.position->first, o.position->second, o.width, o.height))
    x = o.position->first, y = o.position->second;
  impl->window = SDL_CreateWindow(o.title.c_str(), x, y, std::max(1, o.width), std::max(1, o.height), flags);
  if (!impl->window) {
    std::string why = std::string("cannot open a window: ") + SDL_GetError();
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  if (o.iconSize > 0 && o.iconPixels.size() == size_t(o.iconSize) * o.iconSize * 4) {
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(o.iconPixels.data()), o.iconSize,
                                               o.iconSize, 32, o.iconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(impl->window, icon);
      SDL_FreeSurface(icon);
    }
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    std::string why = std::string("no ") + GlTarget::kContextName + " context: " + SDL_GetError();
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Some drivers refuse to change the swap interval; frames are then paced as the driver likes, which is no
  // reason to give up the window.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  impl->fullscreen = o.fullscreen;
  int depthBits = 0;
  impl->windowDepth =
      depthBuffer && SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits >= 16;
  impl->finish = o.finishEachFrame;
  std::string why;
  if (!impl->Init(o, &why)) {
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  Log::Info("Renderer: " + impl->rendererName);
  return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderBackend::~GlRenderBackend() {
  impl_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlRenderBackend::DrawableSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
}

float GlRenderBackend::PixelRatio() const {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
  return w > 0 && dw > 0 ? float(dw) / float(w) : 1.0f;
}

void GlRenderBackend::Draw(const RenderFrame& frame) {
  impl_->Draw(frame);
}

bool GlRenderBackend::Capture(const RenderFrame& frame, int& w, int& h, std::vector<uint8_t>& rgba) {
  return impl_->Capture(frame, w, h, rgba);
}

std::string GlRenderBackend::Description() const {
  return impl_->rendererName;
}

void GlRenderBackend::SetFullscreen(bool on) {
  if (on == impl_->fullscreen) return;
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    impl_->fullscreen = on;
}

bool GlRenderBackend::IsFullscreen() const {
  return impl_->fullscreen;
}

bool GlRenderBackend::WindowPlacement(int& x, int& y, int& w, int& h) const {
  if (impl_->fullscreen) return false;
  Uint32 flags = SDL_GetWindowFlags(impl_->window);
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return false;
  SDL_GetWindowPosition(impl_->window, &x, &y);
  SDL_GetWindowSize(impl_->window, &w, &h);
  return w > 0 && h > 0;
}

bool GlRenderBackend::SetVsync(bool on) {
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

double GlRenderBackend::RefreshRate() const {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 0;
}

void GlRenderBackend::SetFinishEachFrame(bool on) {
  impl_->finish = on;
}

void GlRenderBackend::MeasureText(const std::string& utf8, int pixelSize, bool bold, int& width,
                                  int& height) {
  Vec2 s = impl_->fonts->MeasureLine(utf8, pixelSize, bold);
  width = int(s.x), height = int(s.y);
}

int GlRenderBackend::LastDrawCalls() const {
  return impl_->drawCalls;
}

int GlRenderBackend::LastUiDrawCalls() const {
  return impl_->uiDrawCalls;
}

std::vector<int> GlRenderBackend::AtlasPageSides() const {
  std::vector<int> sides;
  for (int i = 0; i < impl_->cache->AtlasPages(); ++i) sides.push_back(impl_->cache->AtlasPageSide(i));
  return sides;
}

void GlRenderBackend::SetUiShortcuts(bool on) {
  if (impl_->ui) impl_->ui->SetShortcuts(on);
}

std::shared_ptr<TextMeasurer> GlRenderBackend::UiTextMeasurer() {
  return impl_->measurer;
}

}  // namespace ff
