#pragma once
#include <atomic>
#include <cstdint>

namespace ff {

// A number naming one resource (a mesh, a texture, a sprite) for the life of the process; GPU copies are
// keyed on it, so a freed resource's address reused by a new one never finds the old copy. A copy of a
// resource is a new resource and gets a new number.
class ResourceId {
 public:
  ResourceId() : value_(Next()) {}
  ResourceId(const ResourceId&) : value_(Next()) {}
  ResourceId& operator=(const ResourceId&) {
    value_ = Next();
    return *this;
  }
  uint64_t Value() const { return value_; }

 private:
  static uint64_t Next() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
  uint64_t value_;
};

}  // namespace ff
