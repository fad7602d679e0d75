#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ff {

class Sprite;

// Procedural pictures for the daily tasks' rewards: a trophy, a chequered flag, a taxi, a wrench and a star,
// in bright flat colours with soft edges.
class TaskArt {
 public:
  // "trophy", "flag", "taxi", "wrench", "star".
  static const std::vector<std::string>& Pictures();
  // A picture of `size` pixels square; null for a name that is not one of Pictures().
  static std::shared_ptr<Sprite> Picture(const std::string& name, int size);
};

}  // namespace ff
