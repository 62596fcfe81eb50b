// `chaine grafcet` with the whole line's chart, as a class runs it: boxes glued, lidded
// and pressed, and the chart's window read back pixel by pixel while the line waits,
// compared with the situation the chart says it is in.
#include <gtest/gtest.h>

#include "chart_layout.h"
#include "chart_view.h"
#include "compiled_chart.h"
#include "eventually.h"
#include "pixels.h"
#include "process.h"
#include "segments.h"
#include "shared_block.h"
#include "signals.h"
#include "xscreen.h"

#include <FL/Fl.H>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::rgb_of;
using testsupport::XScreen;

// Coordinates inside the line's window, where hold_button and click act.
struct button {
  int x, y;
};
constexpr button kDc{755, 90};
constexpr button kPiece{760, 485};
constexpr int kDesp = 8;  // the press going down

// The first input_count entries of table_signaux become the inputs and the rest up to signal_count
// the outputs, so the chart's signal indices follow the table's.
grafcet::signal_names line_signals() {
  grafcet::signal_names names;
  for (int k = 0; k < signal_count; ++k)
    (k < input_count ? names.inputs : names.outputs).emplace_back(table_signaux[k]);
  return names;
}

// The numbers in the last "etapes actives:" line of a log.
std::vector<int> last_situation(const std::string& log, int& lines) {
  const std::regex said("grafcet: etapes actives:([ 0-9]*)\n");
  std::vector<int> steps;
  lines = 0;
  for (std::sregex_iterator it(log.begin(), log.end(), said), end; it != end; ++it) {
    ++lines;
    steps.clear();
    std::istringstream numbers((*it)[1].str());
    for (int n; numbers >> n;) steps.push_back(n);
  }
  return steps;
}

class GrafcetOnTheLine : public ::testing::Test {
 protected:
  // The child starts before SetUp, which then waits for its windows to appear.
  GrafcetOnTheLine() : chaine({CHAINE_PATH, GRAFCET_PATH, "--trace", WHOLE_LINE_CHART}) {}

  void SetUp() override {
    line = screen.find_window("atelier", 30);
    ASSERT_NE(line, 0u) << chaine.err_so_far();
    view = screen.find_window("grafcet", 30);
    ASSERT_NE(view, 0u) << chaine.err_so_far();
    ASSERT_TRUE(block_view.attach_logged(chaine.err_so_far())) << chaine.err_so_far();
    block = block_view.as<ioshare::SharedBlock>();
    // The same chart file read with the line's signals and laid out with the view's metrics, so
    // the squares found here sit where the view draws them.
    const grafcet::reading read = grafcet::read_chart_file(WHOLE_LINE_CHART, line_signals());
    ASSERT_TRUE(read.chart.has_value());
    int x, y, w, h;
    Fl::screen_work_area(x, y, w, h);  // the view's font is measured on the display
    layout = grafcet::lay_out(read.chart->source, grafcet::view_text_metrics());
  }

  // Brings a window to the front, so the other window does not cover it when its pixels are read
  // or it is clicked.
  void raise(testsupport::Window w) {
    testsupport::run_process({"/usr/bin/xdotool", "windowraise", std::to_string(w)});
  }

  // The chart's situation once it has said no new one for half a second.
  std::vector<int> settled_situation() {
    // Starts at -1 so the first poll can never count as still. The situation counts as settled
    // when the number of situation lines is nonzero and unchanged across two polls 500 ms apart.
    // If that never happens within 60 polls, the last list parsed is returned anyway.
    int said = -1;
    std::vector<int> steps;
    testsupport::eventually(
        [&] {
          int now = 0;
          steps = last_situation(chaine.err_so_far(), now);
          const bool still = now > 0 && now == said;
          said = now;
          return still;
        },
        60, std::chrono::milliseconds(500));
    return steps;
  }

  // The steps the window shows filled with the active colour, among those in view
  // (clear of the scroll bars).
  std::vector<int> shown_active(std::vector<int>& in_view) {
    raise(view);
    // Gives the raised window time to redraw before it is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const testsupport::ProcessResult geometry =
        testsupport::run_process({"/usr/bin/xdotool", "getwindowgeometry", std::to_string(view)});
    std::smatch size;
    const bool found = std::regex_search(geometry.out, size, std::regex(R"(Geometry: (\d+)x(\d+))"));
    EXPECT_TRUE(found) << geometry.out;
    const int width = found ? std::stoi(size[1]) : 0, height = found ? std::stoi(size[2]) : 0;
    const int bar = Fl::scrollbar_size();
    // The offset of the window's content within the layout at this window size, so a square at
    // layout x 100 with origin x 20 is read at window x 80. If the geometry is not found, width
    // and height are 0 and no step counts as in view.
    const grafcet::point origin = grafcet::opening_origin(layout, width, height, bar);
    std::vector<int> active;
    in_view.clear();
    for (const grafcet::drawn_step& s : layout.steps) {
      const int x = s.square.x - origin.x, y = s.square.y - origin.y;
      if (x < 0 || y < 0 || x + s.square.w > width - bar || y + s.square.h > height - bar) continue;
      in_view.push_back(s.number);
      // The same corner the view tests use, clear of the step's number, token and borders.
      const point_colour fill = screen.pixel(view, x + 7, y + s.square.h - 8);
      if (fill == rgb_of(grafcet::active_step_colour)) active.push_back(s.number);
    }
    // Raises the line again so later clicks land on it.
    raise(line);
    return active;
  }

  // The situation the chart says, against what its window shows of it.
  void expect_view_shows_the_situation(const char* moment) {
    SCOPED_TRACE(moment);
    const std::vector<int> said = settled_situation();
    ASSERT_FALSE(said.empty()) << chaine.err_so_far();
    std::vector<int> in_view;
    const std::vector<int> shown = shown_active(in_view);
    std::vector<int> expected;
    for (int n : said)
      if (std::find(in_view.begin(), in_view.end(), n) != in_view.end()) expected.push_back(n);
    std::sort(expected.begin(), expected.end());
    std::vector<int> shown_sorted = shown;
    std::sort(shown_sorted.begin(), shown_sorted.end());
    std::ostringstream seen;
    seen << "said:";
    for (int n : said) seen << ' ' << n;
    seen << "; in view:";
    for (int n : in_view) seen << ' ' << n;
    // At least one active step must be visible and at least one visible step inactive; otherwise a
    // view that fills every square, or none, would pass.
    ASSERT_FALSE(expected.empty()) << "no active step in view; " << seen.str();
    ASSERT_LT(expected.size(), in_view.size()) << "every step in view is active";
    EXPECT_EQ(shown_sorted, expected);
  }

  using point_colour = testsupport::Rgb;

  XScreen screen;
  ChildProcess chaine;
  testsupport::Window line = 0, view = 0;
  testsupport::SegmentView block_view;
  // Points into block_view's attachment.
  const ioshare::SharedBlock* block = nullptr;
  grafcet::chart_layout layout;
};

// wait_for_err_count takes the box number as the count, so each wait is for that message's n-th
// appearance. pressed is polled every 2 ms for up to 120 ms per box and accumulates across both
// boxes, so seeing the press down once is enough.
TEST_F(GrafcetOnTheLine, TheWholeLineChartGluesLidsAndPressesBoxesAndItsViewShowsItsSituation) {
  expect_view_shows_the_situation("waiting for DC");
  raise(line);
  testsupport::hold_button(screen, line, kDc.x, kDc.y, std::chrono::milliseconds(250));
  bool pressed = false;
  for (int box = 1; box <= 2; ++box) {
    testsupport::click(screen, line, kPiece.x, kPiece.y);
    ASSERT_TRUE(chaine.wait_for_err_count("TRANSFERT\n", box, 90)) << chaine.err_so_far();
    ASSERT_TRUE(chaine.wait_for_err_count("ENCOLLAGE !\n", box, 120)) << chaine.err_so_far();
    pressed |= testsupport::eventually([&] { return block->output_values[kDesp] == 1; }, 60,
                                       std::chrono::milliseconds(2));
    ASSERT_TRUE(chaine.wait_for_err_count(" DESTRUCTION\n", box, 120)) << chaine.err_so_far();
  }
  EXPECT_TRUE(pressed) << "the press never went down";
  expect_view_shows_the_situation("in production, the line empty");
}

}  // namespace
