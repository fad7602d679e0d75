#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec3.h"

namespace ff {

// The park's roads as a graph: junctions and bend points are nodes, straight road pieces are edges. Distances
// and projections work on the ground plane (x/z); heights are ignored. The park builder lays the roads from
// it, the autopilot plans its routes on it and the level guidance shows the way to the next goal on it.
class RoadNetwork {
 public:
  struct Node {
    std::string id;
    Vec3 position;
    std::vector<int> edges;
  };
  struct Edge {
    int a = -1, b = -1;
    float length = 0;
  };
  // A point on the road nearest to a query point.
  struct RoadPoint {
    int edge = -1;
    float t = 0;       // 0 at the edge's node a, 1 at node b
    Vec3 position;     // on the centre line
    float offset = 0;  // ground distance from the query point to the centre line
  };

  // Returns the new node's index, or -1 when the id is empty or already used.
  int AddNode(std::string id, const Vec3& position);
  // Returns the new edge's index, or -1 for an unknown node, a loop or a repeated edge.
  int AddEdge(int a, int b);
  int AddEdge(std::string_view a, std::string_view b) { return AddEdge(NodeIndex(a), NodeIndex(b)); }

  int NodeIndex(std::string_view id) const;
  const std::vector<Node>& Nodes() const { return nodes_; }
  const std::vector<Edge>& Edges() const { return edges_; }
  bool Empty() const { return edges_.empty(); }

  // The nearest point on any road's centre line; edge -1 when there are no roads.
  RoadPoint Nearest(const Vec3& p) const;
  // The shortest way along the roads from the road point nearest `from` to the road point nearest `to`:
  // the two projections with the nodes passed in between. Empty when there are no roads or no connection.
  std::vector<Vec3> Route(const Vec3& from, const Vec3& to) const;
  // Like Route, for a driver at `from` heading along `forward` who will not turn round on the road: the way
  // leaves through the end of the current road that lies ahead (unless that end is a dead end), so a goal
  // behind is reached by going round. Falls back to Route when nothing ahead leads to the goal.
  std::vector<Vec3> RouteAhead(const Vec3& from, const Vec3& forward, const Vec3& to) const;
  // Length of a polyline on the ground plane.
  static float PathLength(const std::vector<Vec3>& path);
  // Every node reachable from every other.
  bool Connected() const;

  static float GroundDistance(const Vec3& a, const Vec3& b);

 private:
  std::vector<Vec3> Assemble(const RoadPoint& s, const RoadPoint& g, int goalNode,
                             const std::vector<int>& prev) const;
  // Shortest distances from a set of start nodes with initial costs; prev holds the predecessor node (-1).
  void Dijkstra(const std::vector<std::pair<int, float>>& starts, std::vector<float>& dist,
                std::vector<int>& prev, int skipEdge = -1) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
};

}  // namespace ff
