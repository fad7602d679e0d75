#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace ff {

std::vector<int> FocusNavigator::ReadingOrder(std::span<const Candidate> candidates) {
  std::vector<int> byY(candidates.size());
  std::iota(byY.begin(), byY.end(), 0);
  auto centre = [&](int i) { return candidates[size_t(i)].rect.Center(); };
  std::stable_sort(byY.begin(), byY.end(), [&](int a, int b) { return centre(a).y < centre(b).y; });
  // Rows from the top: a control joins the row of the first one in it when their centres are less than half
  // the smaller height apart; each row reads from left to right.
  std::vector<int> out;
  for (size_t start = 0; start < byY.size();) {
    const Candidate& first = candidates[size_t(byY[start])];
    size_t end = start + 1;
    while (end < byY.size()) {
      const Candidate& c = candidates[size_t(byY[end])];
      if (c.rect.Center().y - first.rect.Center().y >= 0.5f * std::min(first.rect.h, c.rect.h)) break;
      ++end;
    }
    std::stable_sort(byY.begin() + long(start), byY.begin() + long(end),
                     [&](int a, int b) { return centre(a).x < centre(b).x; });
    out.insert(out.end(), byY.begin() + long(start), byY.begin() + long(end));
    start = end;
  }
  return out;
}

int FocusNavigator::Start(std::span<const Candidate> candidates) {
  for (int i = int(candidates.size()) - 1; i >= 0; --i)
    if (candidates[size_t(i)].main) return i;
  std::vector<int> order = ReadingOrder(candidates);
  return order.empty() ? -1 : order.front();
}

int FocusNavigator::Pick(std::span<const Candidate> candidates, int from, Move move) {
  const int n = int(candidates.size());
  if (n == 0) return -1;
  if (from < 0 || from >= n) return Start(candidates);

  if (move == Move::Next || move == Move::Previous) {
    std::vector<int> order = ReadingOrder(candidates);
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
