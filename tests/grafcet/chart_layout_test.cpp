// The chart's layout, checked for the facts a reader of the drawing relies on, without a
// display: text measured at a fixed pitch.
#include <gtest/gtest.h>

#include "chart_layout.h"
#include "live_view.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace grafcet;

// Every character measures 7 pixels whatever it is, so "MTA" is 21 wide and "dc . b1e" is 56;
// size() counts bytes, so a receptivity with a multibyte arrow such as "↑pp" measures 35 rather
// than 21.
const text_metrics fixed_pitch{[](const std::string& text) { return 7 * static_cast<int>(text.size()); }, 16};

// A chart written as a student writes it, actions as plain outputs.
struct chart_text {
  struct step_text {
    int number;
    bool initial;
    std::vector<std::string> actions;
  };
  struct transition_text {
    std::vector<int> sources, targets;
    std::string receptivity;
  };
  std::vector<step_text> steps;
  std::vector<transition_text> transitions;

  // Each action gets the written string as both its output and its text, so "BZ1 := 1" or "MTA si
  // p1ok" stays one plain output with that name. Steps and transitions keep their written order,
  // which the tests rely on when they index layout.steps and layout.transitions.
  chart build() const {
    chart c;
    for (const step_text& s : steps) {
      step d;
      d.number = s.number;
      d.initial = s.initial;
      for (const std::string& a : s.actions) {
        action x;
        x.output = a;
        x.text = a;
        d.actions.push_back(x);
      }
      c.steps.push_back(d);
    }
    for (const transition_text& t : transitions) {
      transition d;
      d.sources = t.sources;
      d.targets = t.targets;
      d.receptivity = t.receptivity;
      c.transitions.push_back(d);
    }
    return c;
  }
};

// One loop 0→1→2→3→0 whose last transition goes back to the initial step, giving the single
// loop-back link checked below. Step 2 carries two actions for the action-order test.
const chart_text sequence{{{0, true, {}}, {1, false, {"MTA"}}, {2, false, {"MT", "ASPI"}}, {3, false, {"BZ1 := 1"}}},
                          {{{0}, {1}, "dc . b1e"}, {{1}, {2}, "pp"}, {{2}, {3}, "p1ok"}, {{3}, {0}, "t/X3/1s"}}};

// Transitions 0 and 1 are the two branches leaving step 0, and they meet again at step 3; the
// choice test reads them by these indices.
const chart_text choice{{{0, true, {}}, {1, false, {"MT"}}, {2, false, {"MTA si p1ok"}}, {3, false, {}}},
                        {{{0}, {1}, "a"}, {{0}, {2}, "/a . b"}, {{1}, {3}, "c"}, {{2}, {3}, "d"}, {{3}, {0}, "1"}}};

// Branch 1-2-3 is longer than branch 4-5: they still start and meet level.
const chart_text parallel{
    {{0, true, {}}, {1, false, {"MTA"}}, {2, false, {"MT"}}, {3, false, {}}, {4, false, {"BZ1"}}, {5, false, {}},
     {6, false, {"BZ2"}}},
    {{{0}, {1, 4}, "dc"}, {{1}, {2}, "pp"}, {{2}, {3}, "p1ok"}, {{4}, {5}, "b1e"}, {{3, 5}, {6}, "1"},
     {{6}, {0}, "t/X6/2s"}}};

// Two charts side by side, one looping on a step of its own, one on its initial step.
const chart_text loops{{{0, true, {}}, {1, false, {"MTA"}}, {2, false, {}}, {10, true, {}}, {11, false, {"VE"}}},
                       {{{0}, {1}, "dc"},
                        {{1}, {2}, "↑pp"},
                        {{2}, {1}, "up(b1e)"},
                        {{2}, {0}, "ATU"},
                        {{10}, {11}, "go"},
                        {{11}, {10}, "t/X11/500ms"}}};

// Holds a reference, which is safe to keep in every_chart only because each entry refers to a
// namespace-scope constant.
struct named_chart {
  const char* name;
  const chart_text& text;
};
const named_chart every_chart[] = {{"sequence", sequence}, {"choice", choice}, {"parallel", parallel}, {"loops", loops}};

// Throws instead of returning null, so a step missing from the layout stops the test with its
// number rather than dereferencing a null pointer.
const drawn_step& step_of(const chart_layout& layout, int number) {
  const drawn_step* s = layout.step(number);
  if (!s) throw std::runtime_error("no step " + std::to_string(number) + " in the layout");
  return *s;
}

// The exact points where links are expected to end: a bar's centre, and the middle of a square's
// top or bottom edge. The tests compare link points to these for equality.
point bar_centre(const drawn_transition& t) { return {t.bar.centre_x(), t.bar.centre_y()}; }
point top_of(const box& b) { return {b.centre_x(), b.y}; }
point bottom_of(const box& b) { return {b.centre_x(), b.bottom()}; }

std::string shown(point p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
std::string shown(const box& b) {
  return "[" + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h) + "]";
}

// Holds only for a sequence: with steps and transitions in chart order, transitions[i] is the bar
// between steps[i] and steps[i+1]. The loop checks the pairs (0,1), (1,2) and (2,3), and the
// closing transition 3→0 is left to the loop-back test.
TEST(ChartLayout, StepsOfASequenceGoDownOneColumnWithTheirBarsBetweenThem) {
  const chart_layout layout = lay_out(sequence.build(), fixed_pitch);
  for (std::size_t i = 0; i + 1 < layout.steps.size(); ++i) {
    const box& upper = layout.steps[i].square;
    const box& lower = layout.steps[i + 1].square;
    const box& bar = layout.transitions[i].bar;
    EXPECT_EQ(upper.centre_x(), lower.centre_x()) << "steps " << i << " and " << i + 1 << " leave the column";
    // Strict comparisons, so a bar touching a square counts as a failure.
    EXPECT_LT(upper.bottom(), bar.y) << "the bar below step " << i;
    EXPECT_LT(bar.bottom(), lower.y) << "the bar above step " << i + 1;
  }
}

TEST(ChartLayout, BranchesOfAChoiceStandSideBySideAtTheSameHeight) {
  const chart_layout layout = lay_out(choice.build(), fixed_pitch);
  const box& one = step_of(layout, 1).square;
  const box& two = step_of(layout, 2).square;
  EXPECT_EQ(one.y, two.y);
  // The two squares must be disjoint horizontally, in either order.
  EXPECT_TRUE(one.right() < two.x || two.right() < one.x) << shown(one) << " " << shown(two);
  const drawn_transition& a = layout.transitions[0];
  const drawn_transition& b = layout.transitions[1];
  EXPECT_EQ(a.bar.y, b.bar.y);
  // One transition's receptivity text must end before the other's bar begins, so a long
  // receptivity cannot run into the neighbouring branch.
  EXPECT_TRUE(a.text.right() < b.bar.x || b.text.right() < a.bar.x) << "the choice's transitions overlap";
  EXPECT_TRUE(layout.double_lines.empty()) << "a choice is drawn with single lines";
}

// The start line is expected first and the meeting line second. Step 3 is third in its branch and
// step 5 only second, yet both must sit at the same height.
TEST(ChartLayout, DoubleLinesSpanTheParallelBranchesBetweenTheirBarsAndTheirSteps) {
  const chart_layout layout = lay_out(parallel.build(), fixed_pitch);
  ASSERT_EQ(layout.double_lines.size(), 2u);
  const double_line& start = layout.double_lines[0];
  const double_line& meeting = layout.double_lines[1];
  const box& branch_a = step_of(layout, 1).square;
  const box& branch_b = step_of(layout, 4).square;
  EXPECT_EQ(branch_a.y, branch_b.y) << "parallel branches start level";
  EXPECT_EQ(step_of(layout, 3).square.y, step_of(layout, 5).square.y) << "parallel branches end level";
  // Each double line must reach strictly past the centre line of every branch it joins, on both
  // sides.
  auto expect_spans = [&](const double_line& d, const std::vector<int>& steps, const char* which) {
    for (int n : steps) {
      const box& s = step_of(layout, n).square;
      EXPECT_LT(d.left, s.centre_x()) << which << " double line misses step " << n;
      EXPECT_GT(d.right, s.centre_x()) << which << " double line misses step " << n;
    }
  };
  expect_spans(start, {1, 4}, "starting");
  expect_spans(meeting, {3, 5}, "meeting");
  // The vertical order of a double line's pair (y and y + gap): the start pair lies between the
  // bar of transition 0 and the branch squares, and the meeting pair lies between step 3 and the
  // bar of transition 4, which is the synchronising {3,5}→{6}.
  EXPECT_LT(layout.transitions[0].bar.bottom(), start.y);
  EXPECT_LT(start.y + drawn_size::double_line_gap, branch_a.y);
  EXPECT_LT(step_of(layout, 3).square.bottom(), meeting.y);
  EXPECT_LT(meeting.y + drawn_size::double_line_gap, layout.transitions[4].bar.y);
}

// In sequence only 3→0 loops back. The test fixes six points: p[0] at the last bar's centre, p[5]
// at the top of step 0, and p[2]→p[3] the upward run in one lane, which starts below that bar and
// ends above the initial step.
TEST(ChartLayout, ALoopBackToTheInitialStepGoesUpOnASideOfTheWholeChart) {
  const chart_layout layout = lay_out(sequence.build(), fixed_pitch);
  std::vector<const drawn_link*> loop_backs;
  for (const drawn_link& l : layout.links)
    if (l.loops_back) loop_backs.push_back(&l);
  ASSERT_EQ(loop_backs.size(), 1u);
  const std::vector<point>& p = loop_backs[0]->points;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p.front(), bar_centre(layout.transitions[3])) << shown(p.front());
  EXPECT_EQ(p.back(), top_of(step_of(layout, 0).square)) << shown(p.back());
  const int lane = p[2].x;
  EXPECT_EQ(p[3].x, lane);
  EXPECT_GT(p[2].y, layout.transitions[3].bar.bottom()) << "leaves below the last bar";
  EXPECT_LT(p[3].y, step_of(layout, 0).square.y) << "arrives above the initial step";
  // The lane must be clear of the whole chart on one side. On the left it is checked against
  // squares and bars, and on the right also against action frames and receptivity texts, which
  // stand right of their squares and bars.
  bool left_of_all = true, right_of_all = true;
  for (const drawn_step& s : layout.steps) {
    left_of_all = left_of_all && lane < s.square.x;
    right_of_all = right_of_all && lane > s.square.right();
    for (const drawn_action& a : s.actions) right_of_all = right_of_all && lane > a.frame.right();
  }
  for (const drawn_transition& t : layout.transitions) {
    left_of_all = left_of_all && lane < t.bar.x;
    right_of_all = right_of_all && lane > t.text.right();
  }
  EXPECT_TRUE(left_of_all || right_of_all) << "the loop goes up at x=" << lane << ", through the chart";
  EXPECT_GE(lane, 0);
  EXPECT_LE(lane, layout.width);
}

// Everything drawn with a box, each with a label for the messages.
std::vector<std::pair<std::string, box>> boxes_of(const chart_layout& layout) {
  // Labels are for messages only and may repeat, for example two transitions with the same
  // receptivity.
  std::vector<std::pair<std::string, box>> boxes;
  for (const drawn_step& s : layout.steps) {
    boxes.push_back({"step " + std::to_string(s.number), s.square});
    for (const drawn_action& a : s.actions) boxes.push_back({"action " + a.text, a.frame});
  }
  for (const drawn_transition& t : layout.transitions) {
    boxes.push_back({"bar of " + t.receptivity, t.bar});
    boxes.push_back({"receptivity " + t.receptivity, t.text});
  }
  return boxes;
}

// Each pair of boxes is checked once (j > i). Boxes must lie inside 0..width by 0..height, and
// link points are checked for bounds only, not for crossing boxes.
TEST(ChartLayout, NothingOverlapsAndEverythingLiesInTheDrawing) {
  for (const named_chart& c : every_chart) {
    const chart_layout layout = lay_out(c.text.build(), fixed_pitch);
    const auto boxes = boxes_of(layout);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const box& b = boxes[i].second;
      EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.right() <= layout.width && b.bottom() <= layout.height)
          << c.name << ": " << boxes[i].first << " " << shown(b) << " outside " << layout.width << "x" << layout.height;
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(b.overlaps(boxes[j].second))
            << c.name << ": " << boxes[i].first << " " << shown(b) << " overlaps " << boxes[j].first << " "
            << shown(boxes[j].second);
    }
    for (const drawn_link& l : layout.links)
      for (point p : l.points)
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= layout.width && p.y <= layout.height)
            << c.name << ": a link passes " << shown(p) << ", outside the drawing";
  }
}

// Step 2's actions "MT" then "ASPI" must keep their written order, start strictly right of the
// square and abut each other (the second's x equals the first's right). They share the square's y
// and height, and each is at least as wide as its measured text, e.g. 28 for "ASPI".
TEST(ChartLayout, ActionsStandRightOfTheirStepInTheirOrderWithTheirText) {
  const chart_layout layout = lay_out(sequence.build(), fixed_pitch);
  const drawn_step& s = step_of(layout, 2);
  ASSERT_EQ(s.actions.size(), 2u);
  EXPECT_EQ(s.actions[0].text, "MT");
  EXPECT_EQ(s.actions[1].text, "ASPI");
  EXPECT_GT(s.actions[0].frame.x, s.square.right());
  EXPECT_EQ(s.actions[1].frame.x, s.actions[0].frame.right());
  for (const drawn_action& a : s.actions) {
    EXPECT_EQ(a.frame.y, s.square.y);
    EXPECT_EQ(a.frame.h, s.square.h);
    EXPECT_GE(a.frame.w, fixed_pitch.width(a.text)) << a.text << " does not fit its rectangle";
  }
  // "dc . b1e" is 8 characters, so its text box must be at least 56 wide, and it stands right of
  // the bar.
  const drawn_transition& t = layout.transitions[0];
  EXPECT_EQ(t.receptivity, "dc . b1e");
  EXPECT_GE(t.text.w, fixed_pitch.width(t.receptivity));
  EXPECT_GT(t.text.x, t.bar.right());
}

// A link meets a bar at its centre, running across it vertically.
bool crosses_bar(point end, point next, const drawn_transition& t) {
  // The link must end exactly at the bar's centre with its neighbouring point straight above or
  // below it.
  return end == bar_centre(t) && next.x == end.x && next.y != end.y;
}

// For each transition, counts the links that come down onto its bar (the point before the last is
// higher) and the links that leave it downward (the second point is lower). Every link needs at
// least two points and no zero-length stretch.
TEST(ChartLayout, EveryBarLiesOnItsLinkAndEveryLinkMeetsItsSquares) {
  for (const named_chart& c : every_chart) {
    const chart ch = c.text.build();
    const chart_layout layout = lay_out(ch, fixed_pitch);
    for (std::size_t t = 0; t < layout.transitions.size(); ++t) {
      const drawn_transition& d = layout.transitions[t];
      int in = 0, out = 0;
      for (const drawn_link& l : layout.links) {
        const std::vector<point>& p = l.points;
        ASSERT_GE(p.size(), 2u) << c.name;
        for (std::size_t i = 1; i < p.size(); ++i)
          EXPECT_FALSE(p[i - 1] == p[i]) << c.name << ": a link's stretch of no length at " << shown(p[i]);
        if (crosses_bar(p.back(), p[p.size() - 2], d) && p[p.size() - 2].y < p.back().y) ++in;
        if (crosses_bar(p.front(), p[1], d) && p[1].y > p.front().y) ++out;
      }
      EXPECT_GE(in, 1) << c.name << ": no link comes down to the bar of " << d.receptivity;
      // Parallel branches leave their double line, which one link joins to the bar.
      const int targets = static_cast<int>(ch.transitions[t].targets.size());
      // min(targets, 1) is 1 both for a single target and for a parallel start, whose branches
      // hang from one double line; it is 0 only for a transition with no target.
      EXPECT_EQ(out, std::min(targets, 1)) << c.name << ": links leaving the bar of " << d.receptivity;
    }
    // Each chart here gives every step a predecessor and a successor, so every square needs a link
    // arriving at its top centre and one leaving its bottom centre.
    for (const drawn_step& s : layout.steps) {
      int in = 0, out = 0;
      for (const drawn_link& l : layout.links) {
        in += l.points.back() == top_of(s.square);
        out += l.points.front() == bottom_of(s.square);
      }
      EXPECT_GE(in, 1) << c.name << ": no link comes to step " << s.number;
      EXPECT_GE(out, 1) << c.name << ": no link leaves step " << s.number;
    }
  }
}

// Adds 3→42 where step 42 does not exist. The layout still counts the extra transition but creates
// no step for it, so the step count is unchanged and step(42) is null.
TEST(ChartLayout, ALinkToAStepTheChartLacksIsLeftOut) {
  chart_text broken = sequence;
  broken.transitions.push_back({{3}, {42}, "x"});
  const chart_layout layout = lay_out(broken.build(), fixed_pitch);
  const chart_layout whole = lay_out(sequence.build(), fixed_pitch);
  EXPECT_EQ(layout.steps.size(), whole.steps.size());
  EXPECT_EQ(layout.transitions.size(), whole.transitions.size() + 1);
  EXPECT_EQ(layout.step(42), nullptr);
}

// Both an unset DISPLAY and a display number with no server behind it (:65000) must make
// open_live_view return null instead of a view.
TEST(LiveView, ARunWithoutADisplayHasNoView) {
  unsetenv("DISPLAY");
  EXPECT_EQ(open_live_view(sequence.build()), nullptr) << "DISPLAY unset";
  setenv("DISPLAY", ":65000", 1);
  EXPECT_EQ(open_live_view(sequence.build()), nullptr) << "DISPLAY names no server";
}

}  // namespace
