// A graph laid out by Graphviz's library. Graphviz's types are only declared here, so that
// only the code that calls Graphviz needs its headers.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct GVC_s;
struct Agraph_s;
struct Agnode_s;
struct Agedge_s;

namespace grafcet {

struct graphviz_point {
  double x = 0, y = 0;
};
struct graphviz_box {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// One graph handed to Graphviz's "dot" layout, top to bottom, sizes in points taken as
// pixels. Nodes are tables of fixed-size cells with no text: the first cell is the port
// their edges meet, so that a step's actions or a bar's receptivity stand to the right of
// the link, not across it.
class graphviz_graph {
 public:
  static constexpr int rank_gap = 36;  // points between ranks: 0.5 inch

  graphviz_graph();
  ~graphviz_graph();

  graphviz_graph(const graphviz_graph&) = delete;
  graphviz_graph& operator=(const graphviz_graph&) = delete;

  // The node's cells from left to right, their widths and common height in pixels.
  void add_node(const std::vector<int>& cells, int height);
  void add_edge(int from, int to, int weight);
  void same_rank(const std::vector<int>& nodes);

  void lay_out();

  graphviz_box drawing() const;
  graphviz_box node_box(int id) const;
  // The edge's route as the corners of a polyline (with splines=polyline, every control
  // point lies on the route).
  std::vector<graphviz_point> route(int from, int to) const;

 private:
  struct context_free {
    void operator()(GVC_s* c) const;
  };
  struct graph_close {
    void operator()(Agraph_s* g) const;
  };

  std::unique_ptr<GVC_s, context_free> context_;
  std::unique_ptr<Agraph_s, graph_close> graph_;  // closed before its context is freed
  std::vector<Agnode_s*> nodes_;                   // in the order added: their ids
  std::map<std::pair<int, int>, Agedge_s*> edges_;
  bool laid_out_ = false;
  int rank_sets_ = 0;
};

}  // namespace grafcet
