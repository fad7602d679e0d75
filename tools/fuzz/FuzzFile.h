#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace ff {

// The fuzz input as a file on disk, for loaders that read a path. One file per process, rewritten for every
// input (in /dev/shm when there is one, so no disk is touched).
class FuzzFile {
 public:
  explicit FuzzFile(const std::string& name) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path_ = std::string(base) + "/ff-fuzz-" + std::to_string(getpid()) + "-" + name;
  }
  ~FuzzFile() { std::remove(path_.c_str()); }

  const std::string& Write(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path_;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Loader messages go to the log; fuzzing keeps them off stderr.
inline void QuietLog() {
  static bool once = (Log::SetStderr(false), true);
  (void)once;
}

}  // namespace ff
