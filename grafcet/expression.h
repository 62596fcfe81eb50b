// A receptivity or an action's condition as a tree over the block's inputs, the step
// variables, edges and time conditions. Built once when the chart is read; the engine
// only walks it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grafcet {

// The block's names, inputs and outputs apart: a chart reads the one and drives the other.
struct signal_names {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

struct expression {
  enum class kind { constant, input, step, rising, falling, timer, negation, conjunction, disjunction };
  kind what = kind::constant;
  bool value = false;  // constant
  int index = 0;       // input: its number among the inputs; step, timer: the step's number
  long cycles = 0;     // timer: line cycles the step must have been active
  std::vector<expression> operands;  // negation: one; conjunction, disjunction: two or more
};

// Why an expression cannot serve. `column` counts characters of the text from 1, 0 when
// the fault is no place in particular (a name the block does not publish).
struct expression_error {
  int column = 0;
  std::string reason;
};

// One cycle of the line lasts 5 ms of line time.
constexpr long cycle_milliseconds = 5;

std::optional<expression> parse_expression(std::string_view text, const signal_names& names,
                                           expression_error& error);

// The step numbers an expression reads (X<n>, t/X<n>/...), in the order written.
void steps_read(const expression& e, std::vector<int>& numbers);

}  // namespace grafcet
