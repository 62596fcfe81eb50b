// The links of a chart between its steps and transitions, and which of them go back up.
#pragma once

#include "chart.h"

#include <cstddef>
#include <vector>

namespace grafcet {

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
  explicit chart_links(const chart& c);

  std::vector<chart_link> all;

  bool is_step(int node) const { return node < step_count_; }
  std::size_t transition_of(int node) const { return static_cast<std::size_t>(node - step_count_); }
  int transition_node(std::size_t t) const { return step_count_ + static_cast<int>(t); }

  std::vector<const chart_link*> forward_links_into(int node) const;
  std::vector<const chart_link*> forward_links_from(int node) const;
  std::vector<int> forward_sources(std::size_t t) const;
  std::vector<int> forward_targets(std::size_t t) const;
  // A link of a plain sequence: neither end shares it with another branch.
  bool in_sequence(const chart_link& l) const;

 private:
  template <class Keep>
  std::vector<const chart_link*> forward_links(Keep keep) const;

  enum class walk { not_yet, under_way, done };

  void find_loop_backs(const chart& c);
  void walk_from(int node, const std::vector<std::vector<std::size_t>>& out, std::vector<walk>& state);

  int step_count_;
};

}  // namespace grafcet
