// A chart ready to run: every name resolved to a signal's number, every step named by
// its place in the chart, every receptivity and condition a tree.
#pragma once

#include "chart.h"
#include "expression.h"

#include <optional>
#include <string>
#include <vector>

namespace grafcet {

struct compiled_action {
  action::kind how = action::kind::continuous;
  int output = -1;                     // its number among the outputs; -1: a message
  std::optional<expression> condition;  // conditional only
  bool stored_value = false;            // stored only
  std::string message;                  // said when the step becomes active
};

struct compiled_step {
  std::vector<compiled_action> actions;
};

struct compiled_transition {
  std::vector<int> sources;  // places in chart::steps
  std::vector<int> targets;
  expression receptivity;
};

struct compiled_chart {
  chart source;        // as the file declares it, for the view and the messages
  signal_names names;  // the block's names the chart was checked against
  std::vector<compiled_step> steps;  // beside source.steps
  std::vector<compiled_transition> transitions;  // beside source.transitions
};

// A chart file read: the compiled chart, or the refusals; warnings either way. Each
// message is "file:line: reason".
struct reading {
  std::optional<compiled_chart> chart;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

reading read_chart_file(const std::string& path, const signal_names& names);
// The same from a text already in memory; `path` only names it in the messages.
reading read_chart_text(const std::string& path, const std::string& text, const signal_names& names);

}  // namespace grafcet
