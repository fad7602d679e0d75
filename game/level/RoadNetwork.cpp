/*
 * Builds an undirected road graph and plans paths over it. A query first projects both positions
 * onto their nearest edges, then runs Dijkstra from the ends of the start edge, seeded with the
 * distance to each, and compares arriving through either end of the goal edge. Assemble turns the
 * predecessor list into points. Nodes and edges refer to each other by index, which stays valid
 * because nothing is ever removed.
 */
#include "game/level/RoadNetwork.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace ff {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

float RoadNetwork::GroundDistance(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

int RoadNetwork::AddNode(std::string id, const Vec3& position) {
  if (id.empty() || NodeIndex(id) >= 0) return -1;
  nodes_.push_back(Node{std::move(id), position, {}});
  return static_cast<int>(nodes_.size()) - 1;
}

// The length is fixed here from the node positions. Checking both ends of a's edges rejects a
// repeat in either direction, so after 2-5 an edge 5-2 returns -1.
int RoadNetwork::AddEdge(int a, int b) {
  int n = static_cast<int>(nodes_.size());
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return -1;
  for (int e : nodes_[a].edges)
    if (edges_[e].a == b || edges_[e].b == b) return -1;
  edges_.push_back(Edge{a, b, GroundDistance(nodes_[a].position, nodes_[b].position)});
  int idx = static_cast<int>(edges_.size()) - 1;
  nodes_[a].edges.push_back(idx);
  nodes_[b].edges.push_back(idx);
  return idx;
}

int RoadNetwork::NodeIndex(std::string_view id) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Projects p onto each edge and clamps to its ends. For an edge from (0, 0) to (10, 0) and p at
// (4, 3), t is 0.4 and the offset 3. On a tie the edge added first wins.
RoadNetwork::RoadPoint RoadNetwork::Nearest(const Vec3& p) const {
  RoadPoint best;
  best.offset = kInf;
  for (size_t i = 0; i < edges_.size(); ++i) {
    const Vec3& a = nodes_[edges_[i].a].position;
    const Vec3& b = nodes_[edges_[i].b].position;
    float dx = b.x - a.x, dz = b.z - a.z;
    float len2 = dx * dx + dz * dz;
    // Two nodes at the same ground position give a zero length; t stays 0 instead of dividing by
    // zero.
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    Vec3 q = Vec3::LerpUnclamped(a, b, t);
    float d = GroundDistance(p, q);
    if (d < best.offset) best = RoadPoint{static_cast<int>(i), t, q, d};
  }
  if (best.edge < 0) best.offset = 0;
  return best;
}

void RoadNetwork::Dijkstra(const std::vector<std::pair<int, float>>& starts, std::vector<float>& dist,
                           std::vector<int>& prev, int skipEdge) const {
  dist.assign(nodes_.size(), kInf);
  prev.assign(nodes_.size(), -1);
  using Item = std::pair<float, int>;
  // The cost comes first in the pair, so with std::greater the cheapest node is on top.
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  for (auto [node, cost] : starts) {
    if (cost < dist[node]) {
      dist[node] = cost;
      open.push({cost, node});
    }
  }
  while (!open.empty()) {
    auto [d, n] = open.top();
    open.pop();
    // A node is pushed again whenever its distance improves; this drops the outdated, dearer
    // entries.
    if (d > dist[n]) continue;
    for (int e : nodes_[n].edges) {
      if (e == skipEdge) continue;
      int m = edges_[e].a == n ? edges_[e].b : edges_[e].a;
      float nd = d + edges_[e].length;
      if (nd < dist[m]) {
        dist[m] = nd;
        prev[m] = n;
        open.push({nd, m});
      }
    }
  }
}

// Follows prev back from goalNode to a start node, whose entry is -1, then reverses the order.
// Points closer than 1e-4 to the last one are left out, as happens when a projection falls on a
// junction.
std::vector<Vec3> RoadNetwork::Assemble(const RoadPoint& s, const RoadPoint& g, int goalNode,
                                        const std::vector<int>& prev) const {
  std::vector<Vec3> nodesRev;
  for (int n = goalNode; n >= 0; n = prev[n]) nodesRev.push_back(nodes_[n].position);
  std::vector<Vec3> path{s.position};
  for (auto it = nodesRev.rbegin(); it != nodesRev.rend(); ++it)
    if (GroundDistance(*it, path.back()) > 1e-4f) path.push_back(*it);
  if (GroundDistance(g.position, path.back()) > 1e-4f) path.push_back(g.position);
  return path;
}

std::vector<Vec3> RoadNetwork::Route(const Vec3& from, const Vec3& to) const {
  RoadPoint s = Nearest(from), g = Nearest(to);
  if (s.edge < 0 || g.edge < 0) return {};
  const Edge& se = edges_[s.edge];
  const Edge& ge = edges_[g.edge];

  float direct = kInf;
  // On a shared edge the way may run straight between the two points without touching a node.
  if (s.edge == g.edge) direct = std::fabs(s.t - g.t) * se.length;

  std::vector<float> dist;
  std::vector<int> prev;
  // With t 0.25 on an edge of length 100, node a starts at cost 25 and node b at 75.
  Dijkstra({{se.a, s.t * se.length}, {se.b, (1 - s.t) * se.length}}, dist, prev);
  float viaA = dist[ge.a] + g.t * ge.length;
  float viaB = dist[ge.b] + (1 - g.t) * ge.length;
  float best = std::min(viaA, viaB);
  if (direct <= best) return {s.position, g.position};
  if (best == kInf) return {};
  return Assemble(s, g, viaA <= viaB ? ge.a : ge.b, prev);
}

std::vector<Vec3> RoadNetwork::RouteAhead(const Vec3& from, const Vec3& forward, const Vec3& to) const {
  RoadPoint s = Nearest(from), g = Nearest(to);
  if (s.edge < 0 || g.edge < 0) return {};
  const Edge& se = edges_[s.edge];
  const Edge& ge = edges_[g.edge];
  const Vec3& a = nodes_[se.a].position;
  const Vec3& b = nodes_[se.b].position;
  // Heading toward node b of the current road?
  bool towardB = (b.x - a.x) * forward.x + (b.z - a.z) * forward.z >= 0;
  int ahead = towardB ? se.b : se.a;
  if (nodes_[ahead].edges.size() < 2)
    return Route(from, to);  // a dead end ahead: turning round is the only way

  // The goal is on this road and not behind the driver, so no junction is needed.
  if (s.edge == g.edge && (towardB ? g.t >= s.t : g.t <= s.t)) return {s.position, g.position};

  std::vector<float> dist;
  std::vector<int> prev;
  float start = towardB ? (1 - s.t) * se.length : s.t * se.length;
  // The start road is left out: going back along it would mean turning round at the node ahead.
  Dijkstra({{ahead, start}}, dist, prev, s.edge);
  float viaA = dist[ge.a] + g.t * ge.length;
  float viaB = dist[ge.b] + (1 - g.t) * ge.length;
  if (s.edge == g.edge) {
    // The goal lies behind on this road: come back to it through the end behind.
    int behind = towardB ? se.a : se.b;
    // Heading for b from t 0.6 to a goal at 0.2 on a road of length 100, the way leaves through b
    // after 40, loops round to a and adds the last 20.
    float back = dist[behind] + (towardB ? g.t : 1 - g.t) * se.length;
    if (back == kInf) return Route(from, to);
    return Assemble(s, g, behind, prev);
  }
  float best = std::min(viaA, viaB);
  if (best == kInf) return Route(from, to);
  int goalNode = viaA <= viaB ? ge.a : ge.b;
  return Assemble(s, g, goalNode, prev);
}

// A path of fewer than two points has length 0.
float RoadNetwork::PathLength(const std::vector<Vec3>& path) {
  float len = 0;
  for (size_t i = 1; i < path.size(); ++i) len += GroundDistance(path[i - 1], path[i]);
  return len;
}

// Edges work both ways, so reaching all nodes from node 0 is enough. An empty network counts as
// connected.
bool RoadNetwork::Connected() const {
  if (nodes_.empty()) return true;
  std::vector<float> dist;
  std::vector<int> prev;
  Dijkstra({{0, 0.0f}}, dist, prev);
  return std::none_of(dist.begin(), dist.end(), [](float d) { return d == kInf; });
}

}  // namespace ff
