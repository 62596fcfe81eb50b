#include "chart_layout.h"

#include "chart_links.h"
#include "graphviz_graph.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace grafcet {

const drawn_step* chart_layout::step(int number) const {
  for (const drawn_step& s : steps)
    if (s.number == number) return &s;
  return nullptr;
}

namespace {

using namespace drawn_size;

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
