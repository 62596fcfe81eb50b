#include "chart_layout.h"

#include <gvc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace grafcet {

const drawn_step* chart_layout::step(int number) const {
  for (const drawn_step& s : steps)
    if (s.number == number) return &s;
  return nullptr;
}

namespace {

using namespace drawn_size;

// A link of the chart between two nodes: steps are numbered by their place in the chart,
// transitions after them.
struct chart_link {
  int from = 0, to = 0;
  bool loops_back = false;  // goes up: its end is drawn above its start
};

// The chart's links, those that go up found by a walk from the initial steps: a link that
// comes back to a node still being walked from closes a loop.
class chart_links {
 public:
  explicit chart_links(const chart& c) : step_count_(static_cast<int>(c.steps.size())) {
    std::map<int, int> index;
    for (std::size_t i = 0; i < c.steps.size(); ++i) index.try_emplace(c.steps[i].number, static_cast<int>(i));
    for (std::size_t t = 0; t < c.transitions.size(); ++t) {
      const int node = transition_node(t);
      for (int n : c.transitions[t].sources)
        if (index.count(n)) all.push_back({index[n], node});
      for (int n : c.transitions[t].targets)
        if (index.count(n)) all.push_back({node, index[n]});
    }
    find_loop_backs(c);
  }

  std::vector<chart_link> all;

  bool is_step(int node) const { return node < step_count_; }
  std::size_t transition_of(int node) const { return static_cast<std::size_t>(node - step_count_); }
  int transition_node(std::size_t t) const { return step_count_ + static_cast<int>(t); }

  std::vector<const chart_link*> forward_links_into(int node) const {
    return forward_links([&](const chart_link& l) { return l.to == node; });
  }
  std::vector<const chart_link*> forward_links_from(int node) const {
    return forward_links([&](const chart_link& l) { return l.from == node; });
  }
  std::vector<int> forward_sources(std::size_t t) const {
    std::vector<int> steps;
    for (const chart_link* l : forward_links_into(transition_node(t))) steps.push_back(l->from);
    return steps;
  }
  std::vector<int> forward_targets(std::size_t t) const {
    std::vector<int> steps;
    for (const chart_link* l : forward_links_from(transition_node(t))) steps.push_back(l->to);
    return steps;
  }
  // A link of a plain sequence: neither end shares it with another branch.
  bool in_sequence(const chart_link& l) const {
    return forward_links_from(l.from).size() == 1 && forward_links_into(l.to).size() == 1;
  }

 private:
  template <class Keep>
  std::vector<const chart_link*> forward_links(Keep keep) const {
    std::vector<const chart_link*> kept;
    for (const chart_link& l : all)
      if (!l.loops_back && keep(l)) kept.push_back(&l);
    return kept;
  }

  enum class walk { not_yet, under_way, done };

  void find_loop_backs(const chart& c) {
    std::vector<std::vector<std::size_t>> out(c.steps.size() + c.transitions.size());
    for (std::size_t i = 0; i < all.size(); ++i) out[static_cast<std::size_t>(all[i].from)].push_back(i);
    std::vector<walk> state(out.size(), walk::not_yet);
    std::vector<int> roots;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      if (c.steps[i].initial) roots.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < out.size(); ++i) roots.push_back(static_cast<int>(i));
    for (int r : roots)
      if (state[static_cast<std::size_t>(r)] == walk::not_yet) walk_from(r, out, state);
  }

  void walk_from(int node, const std::vector<std::vector<std::size_t>>& out, std::vector<walk>& state) {
    state[static_cast<std::size_t>(node)] = walk::under_way;
    for (std::size_t i : out[static_cast<std::size_t>(node)]) {
      const walk next = state[static_cast<std::size_t>(all[i].to)];
      if (next == walk::under_way)
        all[i].loops_back = true;
      else if (next == walk::not_yet)
        walk_from(all[i].to, out, state);
    }
    state[static_cast<std::size_t>(node)] = walk::done;
  }

  int step_count_;
};

struct graphviz_point {
  double x = 0, y = 0;
};
struct graphviz_box {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// Graphviz's names and values are plain C strings it does not change.
char* c_text(const char* text) { return const_cast<char*>(text); }

GVC_t* new_graphviz_context() {
#if defined(__SANITIZE_ADDRESS__)
  // Graphviz reads its plugin configuration into a buffer that nothing ever frees; only
  // that reading is kept out of the leak report.
  __lsan::ScopedDisabler plugin_configuration_kept_by_graphviz;
#endif
  return gvContext();
}

// One graph handed to Graphviz's "dot" layout, top to bottom, sizes in points taken as
// pixels. Nodes are tables of fixed-size cells with no text: the first cell is the port
// their edges meet, so that a step's actions or a bar's receptivity stand to the right of
// the link, not across it.
class graphviz_graph {
 public:
  static constexpr int rank_gap = 36;  // points between ranks: 0.5 inch

  graphviz_graph()
      : context_(new_graphviz_context()), graph_(agopen(c_text("chart"), Agdirected, nullptr)) {
    if (!context_ || !graph_) throw std::runtime_error("cannot start Graphviz");
    agattr(graph_.get(), AGRAPH, c_text("rankdir"), c_text("TB"));
    agattr(graph_.get(), AGRAPH, c_text("ranksep"), c_text("0.5"));
    agattr(graph_.get(), AGRAPH, c_text("nodesep"), c_text("0.4"));
    agattr(graph_.get(), AGRAPH, c_text("splines"), c_text("polyline"));
    agattr(graph_.get(), AGNODE, c_text("shape"), c_text("plain"));
    agattr(graph_.get(), AGNODE, c_text("label"), c_text(""));
    agattr(graph_.get(), AGEDGE, c_text("dir"), c_text("none"));
    agattr(graph_.get(), AGEDGE, c_text("tailport"), c_text("p:s"));
    agattr(graph_.get(), AGEDGE, c_text("headport"), c_text("p:n"));
    agattr(graph_.get(), AGEDGE, c_text("weight"), c_text("1"));
  }

  ~graphviz_graph() {
    if (laid_out_) gvFreeLayout(context_.get(), graph_.get());
  }

  graphviz_graph(const graphviz_graph&) = delete;
  graphviz_graph& operator=(const graphviz_graph&) = delete;

  // The node's cells from left to right, their widths and common height in pixels.
  void add_node(const std::vector<int>& cells, int height) {
    std::string name = "n" + std::to_string(nodes_.size());
    Agnode_t* n = agnode(graph_.get(), c_text(name.c_str()), 1);
    std::string table = "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR>";
    for (std::size_t i = 0; i < cells.size(); ++i)
      table += std::string("<TD") + (i == 0 ? " PORT=\"p\"" : "") + " FIXEDSIZE=\"TRUE\" WIDTH=\"" +
               std::to_string(cells[i]) + "\" HEIGHT=\"" + std::to_string(height) + "\"></TD>";
    table += "</TR></TABLE>";
    char* label = agstrdup_html(graph_.get(), c_text(table.c_str()));
    agset(n, c_text("label"), label);
    agstrfree(graph_.get(), label);
    nodes_.push_back(n);
  }

  void add_edge(int from, int to, int weight) {
    Agedge_t* e = agedge(graph_.get(), nodes_.at(static_cast<std::size_t>(from)),
                         nodes_.at(static_cast<std::size_t>(to)), nullptr, 1);
    agset(e, c_text("weight"), c_text(std::to_string(weight).c_str()));
    edges_[{from, to}] = e;
  }

  void same_rank(const std::vector<int>& nodes) {
    if (nodes.size() < 2) return;
    std::string name = "level" + std::to_string(++rank_sets_);
    Agraph_t* level = agsubg(graph_.get(), c_text(name.c_str()), 1);
    agsafeset(level, c_text("rank"), c_text("same"), c_text(""));
    for (int n : nodes) agsubnode(level, nodes_.at(static_cast<std::size_t>(n)), 1);
  }

  void lay_out() {
    if (gvLayout(context_.get(), graph_.get(), "dot") != 0)
      throw std::runtime_error("Graphviz cannot lay the chart out (its own message above)");
    laid_out_ = true;
  }

  graphviz_box drawing() const {
    boxf bb = GD_bb(graph_.get());
    return {bb.LL.x, bb.LL.y, bb.UR.x, bb.UR.y};
  }

  graphviz_box node_box(int id) const {
    Agnode_t* n = nodes_.at(static_cast<std::size_t>(id));
    const double half_w = ND_width(n) * 72 / 2, half_h = ND_height(n) * 72 / 2;
    return {ND_coord(n).x - half_w, ND_coord(n).y - half_h, ND_coord(n).x + half_w, ND_coord(n).y + half_h};
  }

  // The edge's route as the corners of a polyline (with splines=polyline, every control
  // point lies on the route).
  std::vector<graphviz_point> route(int from, int to) const {
    std::vector<graphviz_point> points;
    auto e = edges_.find({from, to});
    if (e == edges_.end() || !ED_spl(e->second)) return points;
    const splines* s = ED_spl(e->second);
    for (int i = 0; i < s->size; ++i)
      for (int j = 0; j < s->list[i].size; ++j) points.push_back({s->list[i].list[j].x, s->list[i].list[j].y});
    return points;
  }

 private:
  struct context_free {
    void operator()(GVC_t* c) const { gvFreeContext(c); }
  };
  struct graph_close {
    void operator()(Agraph_t* g) const { agclose(g); }
  };

  std::unique_ptr<GVC_t, context_free> context_;
  std::unique_ptr<Agraph_t, graph_close> graph_;  // closed before its context is freed
  std::vector<Agnode_t*> nodes_;                   // in the order added: their ids
  std::map<std::pair<int, int>, Agedge_t*> edges_;
  bool laid_out_ = false;
  int rank_sets_ = 0;
};

// Graphviz centres nodes and ports on whole points only when widths are even.
int even(int pixels) { return pixels + pixels % 2; }

int action_width(const action& a, const text_metrics& metrics) {
  return even(metrics.width(a.text) + 2 * action_padding);
}

// A node's cells from left to right: the first is the one its links meet.
std::vector<int> step_cells(const step& s, const text_metrics& metrics) {
  if (s.actions.empty()) return {step_side};
  int actions = action_link;
  for (const action& a : s.actions) actions += action_width(a, metrics);
  return {step_side, actions};
}

std::vector<int> transition_cells(const transition& t, const text_metrics& metrics) {
  if (t.receptivity.empty()) return {bar_length};
  return {bar_length, even(receptivity_gap + metrics.width(t.receptivity))};
}

int transition_height(const text_metrics& metrics) {
  return even(std::max(metrics.line_height, bar_thickness));
}

// The graph handed to Graphviz: one node per step and per transition, the links that go
// down as its edges. Loop-back links are left out: they are drawn on the side, and
// Graphviz then keeps the chart's order from top to bottom.
void describe_graph(graphviz_graph& g, const chart& c, const chart_links& links,
                    const text_metrics& metrics) {
  for (const step& s : c.steps) g.add_node(step_cells(s, metrics), step_side);
  for (const transition& t : c.transitions) g.add_node(transition_cells(t, metrics), transition_height(metrics));
  for (const chart_link& l : links.all) {
    if (l.loops_back) continue;
    // A transition hangs straight below its only step, and a sequence goes straight down:
    // the bends go where branches part or meet, as in class.
    const bool under_its_step = links.is_step(l.from) && links.forward_links_into(l.to).size() == 1;
    g.add_edge(l.from, l.to, under_its_step ? 4 : links.in_sequence(l) ? 2 : 1);
  }
  // Parallel branches start and end level with each other.
  for (std::size_t t = 0; t < c.transitions.size(); ++t) {
    g.same_rank(links.forward_sources(t));
    g.same_rank(links.forward_targets(t));
  }
}

// Turns Graphviz's points (y upwards, origin at the drawing's corner) into window pixels.
struct placement {
  graphviz_box drawing;
  int left = 0, top = 0;

  point at(graphviz_point p) const {
    return {static_cast<int>(std::lround(p.x - drawing.left)) + left,
            static_cast<int>(std::lround(drawing.top - p.y)) + top};
  }
  box node(const graphviz_graph& g, int id) const {
    graphviz_box b = g.node_box(id);
    point corner = at({b.left, b.top});
    return {corner.x, corner.y, static_cast<int>(std::lround(b.right - b.left)),
            static_cast<int>(std::lround(b.top - b.bottom))};
  }
};

// The vertical room taken by the nodes of each rank, keyed by their common centre.
class rank_bands {
 public:
  void add(const box& node) {
    auto [it, fresh] = bands_.try_emplace(node.centre_y(), node);
    if (!fresh) {
      it->second.y = std::min(it->second.y, node.y);
      it->second.h = std::max(it->second.bottom(), node.bottom()) - it->second.y;
    }
  }
  int top(const box& node) const { return bands_.at(node.centre_y()).y; }
  int bottom(const box& node) const { return bands_.at(node.centre_y()).bottom(); }

 private:
  std::map<int, box> bands_;
};

class layout_builder {
 public:
  layout_builder(const chart& c, const text_metrics& metrics, const chart_links& links,
                 const graphviz_graph& g, int rank_gap)
      : chart_(c), metrics_(metrics), links_(links), graph_(g), rank_gap_(rank_gap) {
    place_.drawing = g.drawing();
    for (const chart_link& l : links.all)
      if (l.loops_back) (goes_up_on_the_right(l) ? right_loops_ : left_loops_).push_back(&l);
    place_.left = margin + static_cast<int>(left_loops_.size()) * loop_lane_spacing;
    place_.top = margin + loop_reach();
    for (std::size_t i = 0; i < c.steps.size() + c.transitions.size(); ++i) {
      nodes_.push_back(place_.node(g, static_cast<int>(i)));
      bands_.add(nodes_.back());
    }
  }

  chart_layout build() {
    chart_layout out;
    out.width = drawing_right() + static_cast<int>(right_loops_.size()) * loop_lane_spacing + margin;
    out.height = 2 * place_.top + static_cast<int>(std::lround(place_.drawing.top - place_.drawing.bottom));
    for (std::size_t i = 0; i < chart_.steps.size(); ++i) out.steps.push_back(step_at(i));
    for (std::size_t t = 0; t < chart_.transitions.size(); ++t) out.transitions.push_back(transition_at(t));
    for (std::size_t t = 0; t < chart_.transitions.size(); ++t) {
      add_links_above(out, t);
      add_links_below(out, t);
    }
    add_loop_backs(out, left_loops_, -loop_lane_spacing, place_.left);
    add_loop_backs(out, right_loops_, loop_lane_spacing, drawing_right());
    return out;
  }

 private:
  // Loop-back links turn this far below their start's rank and above their end's, clear of
  // the double lines, which sit halfway between ranks.
  int loop_reach() const { return rank_gap_ / 4; }

  const box& step_node(std::size_t i) const { return nodes_[i]; }
  const box& transition_node(std::size_t t) const { return nodes_[chart_.steps.size() + t]; }

  drawn_step step_at(std::size_t i) const {
    const step& s = chart_.steps[i];
    const box& node = step_node(i);
    drawn_step d{s.number, s.initial, {node.x, node.y, step_side, step_side}, {}};
    int x = node.x + step_side + action_link;
    for (const action& a : s.actions) {
      int w = action_width(a, metrics_);
      d.actions.push_back({{x, node.y, w, step_side}, a.text});
      x += w;
    }
    return d;
  }

  drawn_transition transition_at(std::size_t t) const {
    const box& node = transition_node(t);
    box bar{node.x, node.centre_y() - bar_thickness / 2, bar_length, bar_thickness};
    box text{bar.right() + receptivity_gap, node.centre_y() - metrics_.line_height / 2,
             node.right() - bar.right() - receptivity_gap, metrics_.line_height};
    return {bar, text, chart_.transitions[t].receptivity};
  }

  point bar_centre(std::size_t t) const {
    const box& node = transition_node(t);
    return {node.x + bar_length / 2, node.centre_y()};
  }
  point step_top(std::size_t i) const { return {step_node(i).x + step_side / 2, step_node(i).y}; }
  point step_bottom(std::size_t i) const { return {step_node(i).x + step_side / 2, step_node(i).bottom()}; }

  // The start or the end of a link on a node: a square's middle of edge, a bar's centre.
  point link_start(int id) const {
    return links_.is_step(id) ? step_bottom(id) : bar_centre(links_.transition_of(id));
  }
  point link_end(int id) const {
    return links_.is_step(id) ? step_top(id) : bar_centre(links_.transition_of(id));
  }

  // Graphviz's route from node to node, its ends set on the square or the bar's node and,
  // for a bar, carried on to the bar's centre.
  drawn_link routed(const chart_link& l) const {
    drawn_link d;
    for (graphviz_point p : graph_.route(l.from, l.to)) {
      point q = place_.at(p);
      if (d.points.empty() || !(d.points.back() == q)) d.points.push_back(q);
    }
    const point start = link_start(l.from), end = link_end(l.to);
    const point leaving{start.x, nodes_[l.from].bottom()}, arriving{end.x, nodes_[l.to].y};
    if (d.points.size() < 2) d.points = {leaving, arriving};
    d.points.front() = leaving;
    d.points.back() = arriving;
    if (!links_.is_step(l.from)) d.points.insert(d.points.begin(), start);
    if (!links_.is_step(l.to)) d.points.push_back(end);
    return d;
  }

  void add_double_line(chart_layout& out, const std::vector<int>& steps, std::size_t t, int y) const {
    int left = bar_centre(t).x, right = left;
    for (int s : steps) {
      left = std::min(left, step_top(s).x);
      right = std::max(right, step_top(s).x);
    }
    out.double_lines.push_back({left - double_line_overhang, right + double_line_overhang, y});
  }

  // Halfway between two ranks, the pair of lines centred there.
  int double_line_above(const box& node) const { return bands_.top(node) - rank_gap_ / 2 - double_line_gap / 2; }
  int double_line_below(const box& node) const { return bands_.bottom(node) + rank_gap_ / 2 - double_line_gap / 2; }

  // Links from the steps above a transition: one route, or a synchronisation's branches
  // meeting on a double line.
  void add_links_above(chart_layout& out, std::size_t t) const {
    const std::vector<int> sources = links_.forward_sources(t);
    if (sources.size() < 2) {
      for (const chart_link* l : links_.forward_links_into(links_.transition_node(t))) out.links.push_back(routed(*l));
      return;
    }
    const int y = double_line_above(transition_node(t));
    add_double_line(out, sources, t, y);
    for (int s : sources) out.links.push_back({{step_bottom(s), {step_bottom(s).x, y}}, false});
    const point bar = bar_centre(t);
    out.links.push_back({{{bar.x, y + double_line_gap}, bar}, false});
  }

  // Links to the steps below a transition: one route, or a parallel start's branches
  // leaving a double line.
  void add_links_below(chart_layout& out, std::size_t t) const {
    const std::vector<int> targets = links_.forward_targets(t);
    if (targets.size() < 2) {
      for (const chart_link* l : links_.forward_links_from(links_.transition_node(t))) out.links.push_back(routed(*l));
      return;
    }
    const int y = double_line_below(transition_node(t));
    add_double_line(out, targets, t, y);
    const point bar = bar_centre(t);
    out.links.push_back({{bar, {bar.x, y}}, false});
    for (int s : targets)
      out.links.push_back({{{step_top(s).x, y + double_line_gap}, step_top(s)}, false});
  }

  // A loop goes up on the side of the chart nearer to where it arrives.
  bool goes_up_on_the_right(const chart_link& l) const {
    graphviz_box end = graph_.node_box(l.to);
    return end.left + end.right > place_.drawing.left + place_.drawing.right;
  }

  int drawing_right() const {
    return place_.left + static_cast<int>(std::lround(place_.drawing.right - place_.drawing.left));
  }

  // Down below the start's rank, aside to a column of its own, up above the end's rank and
  // in from above. The shortest loops take the columns nearest the chart, so that loops
  // nested in each other do not cross. Columns are `step` apart from `edge` outwards.
  void add_loop_backs(chart_layout& out, const std::vector<const chart_link*>& side, int step, int edge) const {
    struct loop {
      point start, end;
      int out_y, in_y;
    };
    std::vector<loop> loops;
    for (const chart_link* l : side)
      loops.push_back({link_start(l->from), link_end(l->to), bands_.bottom(nodes_[l->from]) + loop_reach(),
                       bands_.top(nodes_[l->to]) - loop_reach()});
    std::stable_sort(loops.begin(), loops.end(),
                     [](const loop& a, const loop& b) { return a.out_y - a.in_y < b.out_y - b.in_y; });
    for (std::size_t k = 0; k < loops.size(); ++k) {
      const loop& l = loops[k];
      const int lane = edge + static_cast<int>(k + 1) * step;
      out.links.push_back({{l.start, {l.start.x, l.out_y}, {lane, l.out_y}, {lane, l.in_y}, {l.end.x, l.in_y}, l.end},
                           true});
    }
  }

  const chart& chart_;
  const text_metrics& metrics_;
  const chart_links& links_;
  const graphviz_graph& graph_;
  const int rank_gap_;
  placement place_;
  std::vector<box> nodes_;  // steps first, then transitions, as the links number them
  rank_bands bands_;
  std::vector<const chart_link*> left_loops_, right_loops_;
};

}  // namespace

chart_layout lay_out(const chart& c, const text_metrics& metrics) {
  const chart_links links(c);
  graphviz_graph g;
  describe_graph(g, c, links, metrics);
  g.lay_out();
  return layout_builder(c, metrics, links, g, graphviz_graph::rank_gap).build();
}

point opening_origin(const chart_layout& layout, int window_w, int window_h, int scrollbar) {
  const int shown_w = layout.height > window_h ? window_w - scrollbar : window_w;
  const int shown_h = layout.width > window_w ? window_h - scrollbar : window_h;
  const auto first_initial = std::find_if(layout.steps.begin(), layout.steps.end(),
                                          [](const drawn_step& s) { return s.initial; });
  if (first_initial == layout.steps.end()) return {};
  const box& square = first_initial->square;
  const int x = std::clamp(square.centre_x() - shown_w / 2, 0, std::max(0, layout.width - shown_w));
  const int y = std::clamp(square.y - drawn_size::margin, 0, std::max(0, layout.height - shown_h));
  return {x, y};
}

}  // namespace grafcet
