/*
 * Turns a chart into a graph whose nodes are the steps, by their place, then each transition after
 * them. Each source step gets a link into its transition, and the transition gets a link out to
 * each target step. The constructor builds these links, then a depth-first walk marks the links
 * that close a loop. The forward_* queries skip those marked links, so they always see a graph
 * without cycles.
 */
#include "chart_links.h"

#include <map>

namespace grafcet {

chart_links::chart_links(const chart& c) : step_count_(static_cast<int>(c.steps.size())) {
  std::map<int, int> index;
  // try_emplace keeps the first place when two steps share a number; a transition naming a number
  // that no step has gets no link for that number.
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

template <class Keep>
std::vector<const chart_link*> chart_links::forward_links(Keep keep) const {
  std::vector<const chart_link*> kept;
  for (const chart_link& l : all)
    if (!l.loops_back && keep(l)) kept.push_back(&l);
  return kept;
}

std::vector<const chart_link*> chart_links::forward_links_into(int node) const {
  return forward_links([&](const chart_link& l) { return l.to == node; });
}

std::vector<const chart_link*> chart_links::forward_links_from(int node) const {
  return forward_links([&](const chart_link& l) { return l.from == node; });
}

std::vector<int> chart_links::forward_sources(std::size_t t) const {
  std::vector<int> steps;
  for (const chart_link* l : forward_links_into(transition_node(t))) steps.push_back(l->from);
  return steps;
}

std::vector<int> chart_links::forward_targets(std::size_t t) const {
  std::vector<int> steps;
  for (const chart_link* l : forward_links_from(transition_node(t))) steps.push_back(l->to);
  return steps;
}

bool chart_links::in_sequence(const chart_link& l) const {
  // Only forward links are counted, so a step that a loop comes back into can still be in a plain
  // sequence.
  return forward_links_from(l.from).size() == 1 && forward_links_into(l.to).size() == 1;
}

void chart_links::find_loop_backs(const chart& c) {
  std::vector<std::vector<std::size_t>> out(c.steps.size() + c.transitions.size());
  for (std::size_t i = 0; i < all.size(); ++i) out[static_cast<std::size_t>(all[i].from)].push_back(i);
  std::vector<walk> state(out.size(), walk::not_yet);
  std::vector<int> roots;
  for (std::size_t i = 0; i < c.steps.size(); ++i)
    if (c.steps[i].initial) roots.push_back(static_cast<int>(i));
  // Initial steps are walked first, so loops are cut where the chart goes back towards its start;
  // then every node, so parts that no initial step reaches are also marked. Example: steps 1
  // (initial) and 2, T0 from 1 to 2, T1 from 2 to 1, give nodes 0, 1, 2, 3; the walk 0, 2, 1, 3
  // then meets node 0 still under way, so the link from 3 to 0 loops back.
  for (std::size_t i = 0; i < out.size(); ++i) roots.push_back(static_cast<int>(i));
  for (int r : roots)
    if (state[static_cast<std::size_t>(r)] == walk::not_yet) walk_from(r, out, state);
}

void chart_links::walk_from(int node, const std::vector<std::vector<std::size_t>>& out,
                            std::vector<walk>& state) {
  state[static_cast<std::size_t>(node)] = walk::under_way;
  for (std::size_t i : out[static_cast<std::size_t>(node)]) {
    const walk next = state[static_cast<std::size_t>(all[i].to)];
    // A node still under way lies on the current path of the walk, so a link reaching it closes a
    // loop; a node already done is only another branch joining.
    if (next == walk::under_way)
      all[i].loops_back = true;
    else if (next == walk::not_yet)
      walk_from(all[i].to, out, state);
  }
  state[static_cast<std::size_t>(node)] = walk::done;
}

}  // namespace grafcet
