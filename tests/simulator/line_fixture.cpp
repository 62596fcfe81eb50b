/*
 * Implements the LineTest fixture. The constructor publishes the signal block, attaches a client
 * that plays the controller, empties the toolkit's queue, builds the scene and its window station,
 * then shows the window and draws the scene once. Tests then write outputs with command, read
 * inputs with input, and advance the simulation in-process with cycles. The lid helpers chain
 * these into fixed cycle counts, each starting from where the previous one left the line. The
 * destructor takes down the station before the scene and marks the segment for removal.
 */
#include "line_fixture.h"

#include "controller_launch.h"
#include "shown_window.h"
#include "signals.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>

// Read through test_clock, so the timer advances only when a test changes this value.
long test_seconds = 1000;

namespace {

long test_clock() { return test_seconds; }

// The toolkit's first expose repaints the widgets over whatever was drawn before it.
void show_and_settle(Fl_Window& window) {
  fl_show_form(&window, FL_PLACE_CENTER | FL_FREE_SIZE, FL_FULLBORDER, "atelier");
  testsupport::settle(window);
}

}  // namespace

// The cycle state's clock is test_clock, not the wall clock, so timer behaviour depends only on
// what the test sets.
LineTest::LineTest() : server(publish_signals()), state(test_clock, log) {
  controller = std::make_unique<IOsharemem_client>(server->memory_ident());
  std::fill(std::begin(actionneur), std::end(actionneur), 0);
  // Drains whatever the toolkit has queued before the scene exists, so that the first cycle reads
  // no event from before this test.
  while (Fl::readqueue() != nullptr) {
  }
  line = std::make_unique<scene>(atelier, log);
  station = std::make_unique<window_station>(*line);
  show_and_settle(*atelier.window);
  dessiner(*line);
}

LineTest::~LineTest() {
  // The station is built on the scene, so it must go first.
  station.reset();
  line.reset();
  // Without this the segment would outlive the test process.
  server->mark_for_removal();
}

void LineTest::command(const char* output, int value) { controller->setreset_output(output, value); }

int LineTest::input(const char* name) {
  // Fetches the latest published inputs first; without it the client would answer from its
  // previous copy.
  controller->receive();
  return controller->input_is_set(name);
}

void LineTest::cycles(int n) {
  // A false cycle fails the test here, but the assertion only leaves this helper, so the caller
  // goes on.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(simulation_cycle(*line, *station, *server, state));
}

// Runs the callback directly; its effect shows only after the next cycle.
void LineTest::click(Fl_Button* button) { button->do_callback(); }

void LineTest::take_bottom_lid() {
  // 60 cycles let the stack settle with the lowest lid at y 240; 52 with RENT set bring the head
  // fully in, the lid drops to 250 and is taken.
  cycles(60);
  command("RENT", 1);
  cycles(52);
  command("RENT", 0);
  ASSERT_NE(line->transfer_head.part_have_link(), nullptr);
}

void LineTest::push_lid_under_pad() {
  take_bottom_lid();
  command("SORT", 1);
  // 85 cycles of SORT carry the lid out to x 386 under the pad; the extra cycle publishes ts.
  cycles(85);
  command("SORT", 0);
  cycles(1);
  ASSERT_EQ(input("ts"), 1);
}

void LineTest::lower_pad(int steps) {
  command("DESV", 1);
  // One step per cycle: from the start position, 14 steps leave the pad one pixel above the lid.
  cycles(steps);
  command("DESV", 0);
}

movepart* LineTest::box_on_main_belt_at(int left) {
  click(atelier.piece_button);
  cycles(1);
  // The click adds the box at the back of the feed belt's list once a cycle has run.
  movepart* box = line->feed_belt.part_list().back();
  command("MTA", 1);
  command("MT", 1);
  int ran = cycles_until([&] { return box->actual_first_xpos() >= left; }, 5000);
  // Both belts stop whether or not the box arrived, and the box is returned either way.
  command("MTA", 0);
  command("MT", 0);
  EXPECT_GE(ran, 0) << "the box never reached x = " << left;
  return box;
}
