// The operator's side of the line: the buttons its inputs read and the clicks the cycle
// acts on. The line's window is one station; a scripted run is another.
#pragma once

enum class operator_button { init, dc, ac, atu, pv, interv };
enum class operator_action { none, piece, couvercle };

class operator_station {
 public:
  virtual ~operator_station() = default;

  // The line's action of this cycle, at most one. The station acts itself on what is
  // its own (a redraw, the about box, the teacher's panel); such a click is this
  // cycle's click too.
  virtual operator_action next_action() = 0;
  // A button held down now.
  virtual bool held(operator_button button) = 0;
  // False once the station is gone (its window closed): the line stops at once and
  // draws nothing more.
  virtual bool present() = 0;
  // "quit" came: the line ends after the cycle in which it came.
  virtual bool quit_requested() = 0;
  // Asked while the line waits for a lock another process keeps: true gives the wait
  // up. Clicks meanwhile wait for the next cycles.
  virtual bool must_end_wait() = 0;
  // The cycle is drawn.
  virtual void cycle_drawn() = 0;
};
