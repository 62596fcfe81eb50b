/*
 * Builds a directed Graphviz graph, has the "dot" engine lay it out, then reads positions back in
 * points. The constructor declares the defaults for the graph, its nodes and its edges. add_node
 * names each node by its index, so ids are positions in nodes_. add_edge joins the first cells of
 * two nodes. same_rank pins a group of nodes to one level. The coordinates read by drawing,
 * node_box and route come from lay_out, and the destructor frees that layout only once it has been
 * made.
 */
#include "graphviz_graph.h"

#include <gvc.h>

#include <stdexcept>
#include <string>

namespace grafcet {

namespace {

// Graphviz's names and values are plain C strings it does not change.
char* c_text(const char* text) { return const_cast<char*>(text); }

}  // namespace

void graphviz_graph::context_free::operator()(GVC_t* c) const { gvFreeContext(c); }
void graphviz_graph::graph_close::operator()(Agraph_t* g) const { agclose(g); }

// The graph is destroyed before the context, because unique_ptr members are destroyed in reverse
// order of declaration.
graphviz_graph::graphviz_graph()
    : context_(gvContext()), graph_(agopen(c_text("chart"), Agdirected, nullptr)) {
  if (!context_ || !graph_) throw std::runtime_error("cannot start Graphviz");
  agattr(graph_.get(), AGRAPH, c_text("rankdir"), c_text("TB"));
  agattr(graph_.get(), AGRAPH, c_text("ranksep"), c_text("0.5"));
  agattr(graph_.get(), AGRAPH, c_text("nodesep"), c_text("0.4"));
  agattr(graph_.get(), AGRAPH, c_text("splines"), c_text("polyline"));
  agattr(graph_.get(), AGNODE, c_text("shape"), c_text("plain"));
  // Declaring "label" here is what lets agset set it in add_node, since agset only sets attributes
  // that have been declared.
  agattr(graph_.get(), AGNODE, c_text("label"), c_text(""));
  agattr(graph_.get(), AGEDGE, c_text("dir"), c_text("none"));
  // Edges leave the bottom of port "p", the first cell, and enter the top of the next node's first
  // cell.
  agattr(graph_.get(), AGEDGE, c_text("tailport"), c_text("p:s"));
  agattr(graph_.get(), AGEDGE, c_text("headport"), c_text("p:n"));
  // This default makes "weight" a declared edge attribute, so add_edge can set it.
  agattr(graph_.get(), AGEDGE, c_text("weight"), c_text("1"));
}

graphviz_graph::~graphviz_graph() {
  if (laid_out_) gvFreeLayout(context_.get(), graph_.get());
}

void graphviz_graph::add_node(const std::vector<int>& cells, int height) {
  // The third node added is named "n2", which matches its index in nodes_.
  std::string name = "n" + std::to_string(nodes_.size());
  Agnode_t* n = agnode(graph_.get(), c_text(name.c_str()), 1);
  std::string table = "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR>";
  // For example, cells {20, 80} with height 30 give two fixed 20x30 and 80x30 cells, and only the
  // first one carries PORT="p".
  for (std::size_t i = 0; i < cells.size(); ++i)
    table += std::string("<TD") + (i == 0 ? " PORT=\"p\"" : "") + " FIXEDSIZE=\"TRUE\" WIDTH=\"" +
             std::to_string(cells[i]) + "\" HEIGHT=\"" + std::to_string(height) + "\"></TD>";
  table += "</TR></TABLE>";
  // The HTML copy is interned in the graph; agset takes its own reference to it, so this one is
  // released.
  char* label = agstrdup_html(graph_.get(), c_text(table.c_str()));
  agset(n, c_text("label"), label);
  agstrfree(graph_.get(), label);
  nodes_.push_back(n);
}

void graphviz_graph::add_edge(int from, int to, int weight) {
  // at() throws std::out_of_range for an id that was never added.
  Agedge_t* e = agedge(graph_.get(), nodes_.at(static_cast<std::size_t>(from)),
                       nodes_.at(static_cast<std::size_t>(to)), nullptr, 1);
  agset(e, c_text("weight"), c_text(std::to_string(weight).c_str()));
  // Only the latest edge added for a pair of nodes is kept here for route.
  edges_[{from, to}] = e;
}

void graphviz_graph::same_rank(const std::vector<int>& nodes) {
  // A rank set with a single node constrains nothing.
  if (nodes.size() < 2) return;
  // Each set gets its own name (level1, level2, ...), because reusing a name would reopen the same
  // subgraph.
  std::string name = "level" + std::to_string(++rank_sets_);
  Agraph_t* level = agsubg(graph_.get(), c_text(name.c_str()), 1);
  agsafeset(level, c_text("rank"), c_text("same"), c_text(""));
  for (int n : nodes) agsubnode(level, nodes_.at(static_cast<std::size_t>(n)), 1);
}

void graphviz_graph::lay_out() {
  if (gvLayout(context_.get(), graph_.get(), "dot") != 0)
    throw std::runtime_error("Graphviz cannot lay the chart out (its own message above)");
  laid_out_ = true;
}

graphviz_box graphviz_graph::drawing() const {
  // The bounding box is in points, with y growing upward.
  boxf bb = GD_bb(graph_.get());
  return {bb.LL.x, bb.LL.y, bb.UR.x, bb.UR.y};
}

graphviz_box graphviz_graph::node_box(int id) const {
  Agnode_t* n = nodes_.at(static_cast<std::size_t>(id));
  // Graphviz gives sizes in inches: a width of 1.25 is 90 points, or 45 on each side of the
  // centre.
  const double half_w = ND_width(n) * 72 / 2, half_h = ND_height(n) * 72 / 2;
  return {ND_coord(n).x - half_w, ND_coord(n).y - half_h, ND_coord(n).x + half_w, ND_coord(n).y + half_h};
}

std::vector<graphviz_point> graphviz_graph::route(int from, int to) const {
  std::vector<graphviz_point> points;
  auto e = edges_.find({from, to});
  // An unknown pair, or an edge without a route, gives an empty list.
  if (e == edges_.end() || !ED_spl(e->second)) return points;
  const splines* s = ED_spl(e->second);
  for (int i = 0; i < s->size; ++i)
    for (int j = 0; j < s->list[i].size; ++j) points.push_back({s->list[i].list[j].x, s->list[i].list[j].y});
  return points;
}

}  // namespace grafcet
