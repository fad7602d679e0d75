#pragma once

namespace ff {

// Object tags of the game.
struct GameTags {
  // The player's vehicle (its root object).
  static constexpr const char* kPlayer = "Player";
  // Props the taxi can knock away.
  static constexpr const char* kObstacle = "Obstacle";
  static constexpr const char* kGround = "Ground";
};

}  // namespace ff
