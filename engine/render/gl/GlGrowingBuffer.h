#pragma once
#include <cstddef>

#include "engine/render/gl/GlFunctions.h"

namespace ff {

// A GL array buffer refilled every frame. Its storage only grows (at least doubling) and is kept from frame
// to frame: reallocating it every frame costs page faults in software drivers.
class GlGrowingBuffer {
 public:
  void Create(GlFunctions& gl);
  GLuint Id() const { return buffer_; }
  // Binds the buffer to GL_ARRAY_BUFFER and puts bytes at its start (nothing for none).
  void Upload(GlFunctions& gl, const void* data, size_t bytes);

 private:
  GLuint buffer_ = 0;
  size_t capacity_ = 0;
};

}  // namespace ff
