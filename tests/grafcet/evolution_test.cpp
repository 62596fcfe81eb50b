// The evolution rules on small charts, cycle by cycle, without the line: what each row
// feeds in, the situation and the outputs it must leave.
#include <gtest/gtest.h>

#include "compiled_chart.h"
#include "engine.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Inputs a..d are indices 0..3 and outputs M, N, S are 0..2; inputs_from and outputs_of map
// between names and these indices.
const grafcet::signal_names names{{"a", "b", "c", "d"}, {"M", "N", "S"}};

// The three strings hold space-separated names or numbers in ascending order. When settled is
// false, only that is checked for the row. A nonzero cycle jumps the block's counter: with rows
// 10, 209 and 210, step 1 has been active for 199 cycles (995 ms) and then 200 cycles (1 s).
struct cycle_row {
  const char* inputs;    // the inputs at 1, by name
  const char* active;    // the steps active after the cycle
  const char* outputs;   // the outputs at 1
  const char* messages = "";
  bool settled = true;
  long cycle = 0;  // the block's cycle number; 0: the one after the row before
};

struct evolution_case {
  const char* fault;  // what goes wrong when the row fails
  const char* chart;
  std::vector<cycle_row> rows;
};

// Each case gets a fresh engine and runs its rows in order, so a row's expectations depend on the
// rows before it. In the edge case, "a" held in cycle 1 does not clear ↑a; a then falls and rises
// again in cycle 3, and that clears it.
const evolution_case cases[] = {
    {"a choice takes only the branch whose receptivity holds",
     "etape 0 initiale\netape 1 : M\netape 2 : N\ntransition 0 -> 1 : a\ntransition 0 -> 2 : b\n",
     {{"", "0", ""}, {"b", "2", "N"}, {"a b", "2", "N"}}},
    {"a parallel start activates every branch; the synchronisation waits for all of them",
     "etape 0 initiale\netape 1 : M\netape 2 : N\netape 3\netape 4\netape 5 : S\n"
     "transition 0 -> 1, 2 : a\ntransition 1 -> 3 : b\ntransition 2 -> 4 : c\ntransition 3, 4 -> 5 : 1\n",
     {{"a", "1 2", "M N"}, {"b", "2 3", "N"}, {"", "2 3", "N"}, {"c", "5", "S"}}},
    {"a transient step fires its stored action and its message, never its continuous one",
     "etape 0 initiale\netape 1 : M, S := 1, message \"passe\"\netape 2\n"
     "transition 0 -> 1 : a\ntransition 1 -> 2 : a\n",
     {{"", "0", ""}, {"a", "2", "S", "passe"}}},
    {"a stored output keeps its value once its step is left, until := 0",
     "etape 0 initiale\netape 1 : S := 1\netape 2 : S := 0\n"
     "transition 0 -> 1 : a\ntransition 1 -> 0 : b\ntransition 0 -> 2 : c\ntransition 2 -> 0 : d\n",
     {{"a", "1", "S"}, {"b", "0", "S"}, {"c", "2", ""}, {"d", "0", ""}}},
    {"a conditional action acts only while its step is active and its condition holds",
     "etape 0 initiale : M si b . /c\netape 1\ntransition 0 -> 1 : a\n",
     {{"b", "0", "M"}, {"b c", "0", ""}, {"", "0", ""}, {"a b", "1", ""}}},
    {"an edge is seen in the cycle the input changes, and not in the first cycle",
     "etape 0 initiale\netape 1 : M\ntransition 0 -> 1 : \u2191a\ntransition 1 -> 0 : down(a)\n",
     {{"a", "0", ""}, {"", "0", ""}, {"a", "1", "M"}, {"a", "1", "M"}, {"", "0", ""}}},
    {"an edge clears one transition only, not a second one in the transient that follows",
     "etape 0 initiale\netape 1\netape 2\ntransition 0 -> 1 : up(a)\ntransition 1 -> 2 : \u2191a + \u2193b\n",
     {{"b", "0", ""}, {"a b", "1", ""}, {"a", "2", ""}}},
    {"a time condition holds once its step has been active that long, in cycles of 5 ms",
     "etape 0 initiale\netape 1 : M\netape 2\ntransition 0 -> 1 : a\ntransition 1 -> 2 : t/X1/20ms\n",
     {{"a", "1", "M"}, {"", "1", "M"}, {"", "1", "M"}, {"", "1", "M"}, {"", "2", ""}}},
    {"time is counted on the block's clock, also across cycles the chart did not see",
     "etape 0 initiale\netape 1\netape 2\ntransition 0 -> 1 : a\ntransition 1 -> 2 : t/X1/1s\n",
     {{"a", "1", "", "", true, 10}, {"", "1", "", "", true, 209}, {"", "2", "", "", true, 210}}},
    {"a step left and entered at once stays active and keeps its time",
     "etape 0 initiale\netape 1\ntransition 0 -> 0 : \u2191a\ntransition 0 -> 1 : t/X0/15ms\n",
     {{"", "0", ""}, {"a", "0", ""}, {"a", "0", ""}, {"", "1", ""}}},
    {"an output no active step drives is 0; two steps driving it make it 1 once",
     "etape 0 initiale\netape 1 : M\netape 2 : M, N\ntransition 0 -> 1, 2 : a\ntransition 2 -> 0 : b\n",
     {{"a", "1 2", "M N"}, {"b", "0 1", "M"}}},
    {"a loop that clears for ever is reported, not run for ever",
     "etape 0 initiale\netape 1\ntransition 0 -> 1 : a\ntransition 1 -> 0 : a\n",
     {{"", "0", ""}, {"a", "", "", "", false}}},
};

// Single spaces between words and an empty string for no words, matching the row strings such as
// "1 2".
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// Unknown words are ignored and repeated words set the same input once.
std::vector<bool> inputs_from(const std::string& text) {
  std::vector<bool> inputs(names.inputs.size());
  std::istringstream words(text);
  for (std::string w; words >> w;)
    for (std::size_t k = 0; k < names.inputs.size(); ++k)
      if (names.inputs[k] == w) inputs[k] = true;
  return inputs;
}

// Names follow index order, so outputs 0 and 1 give "M N", never "N M".
std::string outputs_of(const std::vector<bool>& outputs) {
  std::vector<std::string> set;
  for (std::size_t k = 0; k < outputs.size(); ++k)
    if (outputs[k]) set.push_back(names.outputs[k]);
  return joined(set);
}

// Keeps the engine's order, so rows such as "0 1" require active_step_numbers to come out
// ascending.
std::string steps_of(const std::vector<int>& numbers) {
  std::vector<std::string> words;
  for (int n : numbers) words.push_back(std::to_string(n));
  return joined(words);
}

TEST(ChartEvolution, EachRuleHoldsCycleByCycle) {
  for (const evolution_case& c : cases) {
    SCOPED_TRACE(c.fault);
    const grafcet::reading read = grafcet::read_chart_text("essai.graf", c.chart, names);
    ASSERT_TRUE(read.chart) << joined(read.errors);
    grafcet::engine chart(*read.chart);
    long cycle = 0;
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      const cycle_row& row = c.rows[k];
      // The first row without its own cycle number runs cycle 1.
      cycle = row.cycle != 0 ? row.cycle : cycle + 1;
      const grafcet::cycle_outcome out = chart.cycle(inputs_from(row.inputs), cycle);
      const std::string where = "row " + std::to_string(k) + " (cycle " + std::to_string(cycle) + ", inputs \"" +
                                row.inputs + "\")";
      // Asserted, because an unsettled cycle leaves no situation worth checking.
      ASSERT_EQ(out.settled, row.settled) << where;
      if (!row.settled) continue;
      EXPECT_EQ(steps_of(chart.active_step_numbers()), row.active) << where;
      EXPECT_EQ(outputs_of(out.outputs), row.outputs) << where;
      EXPECT_EQ(joined(out.messages), row.messages) << where;
    }
  }
}

}  // namespace
