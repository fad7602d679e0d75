#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace ff {

bool FocusNavigator::ReadsBefore(const Rect& a, const Rect& b) {
  Vec2 ca = a.Center(), cb = b.Center();
  float row = 0.5f * std::min(a.h, b.h);
  if (std::fabs(ca.y - cb.y) >= row) return ca.y < cb.y;
  return ca.x < cb.x;
}

int FocusNavigator::Start(std::span<const Candidate> candidates) {
  for (int i = int(candidates.size()) - 1; i >= 0; --i)
    if (candidates[size_t(i)].main) return i;
  int best = -1;
  for (int i = 0; i < int(candidates.size()); ++i)
    if (best < 0 || ReadsBefore(candidates[size_t(i)].rect, candidates[size_t(best)].rect)) best = i;
  return best;
}

int FocusNavigator::Pick(std::span<const Candidate> candidates, int from, Move move) {
  const int n = int(candidates.size());
  if (n == 0) return -1;
  if (from < 0 || from >= n) return Start(candidates);

  if (move == Move::Next || move == Move::Previous) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return ReadsBefore(candidates[size_t(a)].rect, candidates[size_t(b)].rect);
    });
    int at = int(std::find(order.begin(), order.end(), from) - order.begin());
    int step = move == Move::Next ? 1 : n - 1;
    return order[size_t((at + step) % n)];
  }

  const Vec2 dir = move == Move::Up     ? Vec2{0, -1}
                   : move == Move::Down ? Vec2{0, 1}
                   : move == Move::Left ? Vec2{-1, 0}
                                        : Vec2{1, 0};
  const Vec2 c = candidates[size_t(from)].rect.Center();
  int best = from;
  float bestScore = std::numeric_limits<float>::max();
  for (int i = 0; i < n; ++i) {
    if (i == from) continue;
    Vec2 d = candidates[size_t(i)].rect.Center();
    float along = (d.x - c.x) * dir.x + (d.y - c.y) * dir.y;
    float across = std::fabs((d.x - c.x) * dir.y - (d.y - c.y) * dir.x);
    // Any control further that way counts, so Down still reaches a row below that starts further right.
    if (along <= 1) continue;
    float score = along + 2 * across;
    if (score < bestScore) bestScore = score, best = i;
  }
  return best;
}

}  // namespace ff
