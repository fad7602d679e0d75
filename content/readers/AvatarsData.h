#pragma once
#include <string>
#include <vector>

#include "content/art/AvatarArt.h"

namespace ff {

// The profile's avatars (avatars.json): the look of each procedural dinosaur portrait, in the order of the
// avatar index, and the size they are painted at. Absent fields keep the defaults; wrong ones are reported
// naming the file and field.
struct AvatarsData {
  static constexpr size_t kMaxAvatars = 24;

  int size = 256;  // pixels, 32 to 512
  std::vector<AvatarArt::Look> avatars;
  std::vector<std::string> problems;

  static AvatarsData Load(const std::string& path);
  static AvatarsData FromText(const std::string& text, const std::string& fileName);
};

}  // namespace ff
