#pragma once
// What differs between the two GL targets: OpenGL 3.3 core on the desktop, WebGL 2 (OpenGL ES 3.0) in the
// browser. Everything else in the backend is shared.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#include <string>

namespace ff::GlTarget {

#ifdef __EMSCRIPTEN__
inline constexpr bool kWebGl = true;
// Every shader source starts with this; the bodies are written in the subset both languages share.
inline constexpr const char* kShaderPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
inline constexpr int kContextMajor = 3;
inline constexpr int kContextMinor = 0;
inline constexpr const char* kContextName = "WebGL 2";
// WebGL knows no blue-first colour storage; red-first is what its canvases use.
inline constexpr GLenum kColourOrder = GL_RGBA;
// The canvas has its depth buffer from the browser, and the copy of an offscreen picture costs a browser
// more than drawing straight into it: a depth-less window only pays off on the desktop's software rasteriser.
inline constexpr bool kDepthlessWindowChoice = false;
// WebGL's finish() only flushes. A frame that must be drawn before it counts (the benches' frames) is waited
// for by reading one pixel back, which returns once everything drawn before it is done.
inline constexpr bool kFinishByReadback = true;
#else
inline constexpr bool kWebGl = false;
inline constexpr const char* kShaderPrelude = "#version 330 core\n";
inline constexpr int kContextMajor = 3;
inline constexpr int kContextMinor = 3;
inline constexpr const char* kContextName = "OpenGL 3.3 core";
inline constexpr GLenum kColourOrder = GL_BGRA;
inline constexpr bool kDepthlessWindowChoice = true;
inline constexpr bool kFinishByReadback = false;
#endif

// The renderer behind the current context where GL_RENDERER does not name it: a browser reports only itself
// there and tells the real one through its debug-renderer extension, when it allows. Empty when GL_RENDERER
// is the name (the desktop) or the browser keeps it to itself.
std::string UnmaskedRenderer();

// Keeps freed memory of large per-frame buffers in the heap (where the C library allows it).
void TuneHeap();

}  // namespace ff::GlTarget
