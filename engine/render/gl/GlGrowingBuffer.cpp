/*
 * Uploads overwrite the start of the existing storage and reallocate only when they outgrow it.
 */
#include "engine/render/gl/GlGrowingBuffer.h"

#include <algorithm>

namespace ff {

void GlGrowingBuffer::Create(GlFunctions& gl) {
  gl.GenBuffers(1, &buffer_);
}

void GlGrowingBuffer::Upload(GlFunctions& gl, const void* data, size_t bytes) {
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (bytes > capacity_) {
    // From a capacity of 100, 120 bytes make it 200 and 500 make it 500.
    capacity_ = std::max(bytes, capacity_ * 2);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

}  // namespace ff
