/*
 * Fills the table of GL function pointers through SDL and builds two helpers on it, one for colour
 * texture storage and one for shader programs. Load needs a current context and has to succeed
 * first, since both helpers call through the pointers it sets. BuildProgram hands back a program
 * the caller must delete.
 */
#include "engine/render/gl/GlFunctions.h"

#include <SDL.h>

#include <vector>

namespace ff {

bool GlFunctions::Load(std::string* missing) {
#define FF_GL_LOAD(type, name)                                      \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) {                                                      \
    if (missing) *missing = "gl" #name;                             \
    return false;                                                   \
  }
  // The list expands to one lookup and test per name, and the first failure returns, leaving the
  // later pointers as they were.
  FF_GL_FUNCTIONS(FF_GL_LOAD)
#undef FF_GL_LOAD
  return true;
}

void GlFunctions::AllocateColour(int w, int h) {
  // An unsized internal format lets the driver match the storage to the given order.
  TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GlTarget::kColourOrder, GL_UNSIGNED_BYTE, nullptr);
}

GLuint GlFunctions::BuildProgram(const char* vs, const char* fs, std::string* error) {
  auto compile = [&](GLenum kind, const char* body) -> GLuint {
    GLuint s = CreateShader(kind);
    // GLSL wants its version line before any other code, so the prelude is the first of the two
    // strings the driver joins.
    const char* parts[2] = {GlTarget::kShaderPrelude, body};
    ShaderSource(s, 2, parts, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      GLint len = 0;
      GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
      // A reported length of 0 still gives one zero byte, so log.data() reads as an empty string.
      std::vector<char> log(size_t(len > 1 ? len : 1));
      GetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
      if (error)
        *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
      DeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint v = compile(GL_VERTEX_SHADER, vs);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  if (!f) {
    DeleteShader(v);
    return 0;
  }
  GLuint p = CreateProgram();
  AttachShader(p, v);
  AttachShader(p, f);
  LinkProgram(p);
  // An attached shader is only marked here; it goes when the program is deleted.
  DeleteShader(v);
  DeleteShader(f);
  GLint ok = 0;
  GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len > 1 ? len : 1));
    GetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    DeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace ff
