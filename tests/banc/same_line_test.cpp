// One controller, the same operator actions at the same cycles, on chaine's window and in
// banc: the line must be the same one. The controller writes what it saw at every cycle;
// under chaine it holds its answer at each action's cycle ("gate") while the test acts on
// the window, so that the line takes the action at the next cycle in every run; banc gets
// the same actions as scenario actions at those next cycles.
#include <gtest/gtest.h>

#include "eventually.h"
#include "fifo_lines.h"
#include "operator_hand.h"
#include "process.h"
#include "temp_folder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::widget_place;

const widget_place dc_widget{"DC", 720, 80, 70, 20};
const widget_place piece_widget{"piece", 720, 470, 80, 30};
const widget_place quit_widget{"quit", 820, 510, 80, 30};

// An operator's action, done after the controller's answer to `gate` is held: the line
// takes it at the next cycle. The widget's label is the scenario's name of the button.
struct operator_action {
  widget_place widget;
  long gate;
  long release_gate;  // a held button comes up after this cycle; 0 for a click
};

// One box through the whole line: DC held 0.3 s, a second after the controller's start
// (the window is found by then), then the box.
const operator_action one_box[] = {
    {dc_widget, 200, 260},
    {piece_widget, 300, 0},
};
// The box leaves the line at cycle 2637: chaine is quit a little later, and banc's limit
// is the next cycle, the last one of both runs.
constexpr long last_gate = 3000;

// A trace the controller finished: the line ended, and it said so.
bool whole(const std::string& trace) { return trace.size() >= 4 && trace.compare(trace.size() - 4, 4, "fin\n") == 0; }

std::string tail_of(const std::string& text) { return text.substr(text.size() > 500 ? text.size() - 500 : 0); }

// ---- banc's run

// A time of the scenario file, exactly a whole number of 5 ms cycles.
std::string seconds_of(long cycles) {
  const long ms = cycles * 5;
  std::string thousandths = std::to_string(1000 + ms % 1000).substr(1);
  return std::to_string(ms / 1000) + "." + thousandths;
}

// The actions as a scenario file: an action at time t is taken by cycle 1 + t / 5 ms.
// `shift` moves one action, the `shifted`-th, by that many cycles (the press only, for a
// held button): a run that must differ.
std::string scenario_text(const std::vector<operator_action>& actions, std::size_t shifted = 0, long shift = 0) {
  std::ostringstream toml;
  toml << "nom = \"meme ligne\"\n"
       << "limite = " << seconds_of(last_gate + 1) << "\n";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const operator_action& a = actions[i];
    const long taken = a.gate + 1 + (i == shifted ? shift : 0);
    toml << "\n[[action]]\n"
         << "temps = " << seconds_of(taken - 1) << "\n"
         << "bouton = \"" << a.widget.label << "\"\n";
    if (a.release_gate != 0) toml << "duree = " << seconds_of(a.release_gate + 1 - taken) << "\n";
  }
  toml << "\n[[verif]]\n"
       << "nom = \"la boite sort de la ligne\"\n"
       << "compte = \" DESTRUCTION\"\n";
  return toml.str();
}

struct banc_run {
  std::string trace, log;
};

// banc as a teacher runs it, the line's log kept.
void run_in_banc(const std::string& scenario, const testsupport::TempFolder& folder, const std::string& tag,
                 banc_run& run) {
  const std::string scenario_path = folder.file(tag + ".toml");
  std::ofstream(scenario_path) << scenario;
  const std::string logs = folder.file("journaux_" + tag);
  ASSERT_EQ(mkdir(logs.c_str(), 0700), 0) << std::strerror(errno);
  const std::string trace_path = folder.file("banc_" + tag + ".trace");
  const testsupport::ProcessResult banc = testsupport::run_process(
      {BANC_PATH, "--journaux", logs, scenario_path, "--", GATED_CONTROLLER_PATH, trace_path}, 120);
  ASSERT_EQ(banc.status, 0) << scenario << banc.out << banc.err;
  run.trace = testsupport::read_file(trace_path);
  ASSERT_TRUE(whole(run.trace)) << tail_of(run.trace);
  run.log = testsupport::read_file(logs + "/" + tag + ".log");
}

// ---- chaine's run

// The test's side of the gates: the controller says which cycle it holds on one fifo,
// and is told to go on with that cycle's number on the other.
class gate_link {
 public:
  explicit gate_link(const testsupport::TempFolder& folder)
      : reached_(make_fifo(folder.file("portes"))), go_(make_fifo(folder.file("go"))) {}
  ~gate_link() {
    if (reached_ >= 0) close(reached_);
    if (go_ >= 0) close(go_);
  }
  gate_link(const gate_link&) = delete;
  gate_link& operator=(const gate_link&) = delete;

  bool open() const { return reached_ >= 0 && go_ >= 0; }

  // The cycle the controller holds next; 0 when it says none within `wait`.
  long next_gate(std::chrono::seconds wait) {
    std::string line;
    if (!fifo_lines::read_line(reached_, std::chrono::steady_clock::now() + wait, line)) return 0;
    return std::stol(line);
  }
  bool go(long gate) { return fifo_lines::write_line(go_, std::to_string(gate)); }

 private:
  static int make_fifo(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) != 0) return -1;
    return fifo_lines::open_both_ways(path);
  }

  int reached_;
  int go_;
};

// What the hand does after one cycle: buttons come up before others go down.
struct hand_move {
  long gate;
  enum kind { release, press, click } what;
  widget_place widget;
  bool operator<(const hand_move& other) const { return gate != other.gate ? gate < other.gate : what < other.what; }
};

std::vector<hand_move> hand_moves(const std::vector<operator_action>& actions) {
  std::vector<hand_move> moves;
  for (const operator_action& a : actions) {
    if (a.release_gate == 0) {
      moves.push_back({a.gate, hand_move::click, a.widget});
    } else {
      moves.push_back({a.gate, hand_move::press, a.widget});
      moves.push_back({a.release_gate, hand_move::release, a.widget});
    }
  }
  moves.push_back({last_gate, hand_move::click, quit_widget});
  std::sort(moves.begin(), moves.end());
  return moves;
}

struct chaine_run {
  std::string trace, err;
  // The longest time the test held the line at a gate, for the failure messages.
  std::chrono::milliseconds longest_gate{0};
};

void do_move(testsupport::operator_hand& hand, const hand_move& move) {
  switch (move.what) {
    case hand_move::release: ASSERT_NO_FATAL_FAILURE(hand.release()); break;
    case hand_move::press: ASSERT_NO_FATAL_FAILURE(hand.press(move.widget)); break;
    case hand_move::click: ASSERT_NO_FATAL_FAILURE(hand.click(move.widget)); break;
  }
}

void run_in_chaine(const std::vector<operator_action>& actions, const testsupport::TempFolder& folder,
                   chaine_run& run) {
  const std::vector<hand_move> moves = hand_moves(actions);
  std::set<long> gates;
  for (const hand_move& m : moves) gates.insert(m.gate);
  gate_link link(folder);
  ASSERT_TRUE(link.open()) << std::strerror(errno);
  const std::string trace_path = folder.file("chaine.trace");
  std::vector<std::string> argv{CHAINE_PATH, GATED_CONTROLLER_PATH, trace_path, folder.path()};
  for (long g : gates) argv.push_back(std::to_string(g));
  testsupport::ChildProcess chaine(argv);
  testsupport::operator_hand hand;
  ASSERT_NO_FATAL_FAILURE(hand.find_window("atelier", 30)) << chaine.err_so_far();
  auto move = moves.begin();
  for (long gate : gates) {
    // The line runs in real time between gates: the box's path takes some 14 s.
    const long reached = link.next_gate(std::chrono::seconds(240));
    ASSERT_EQ(reached, gate) << "the controller did not hold cycle " << gate << "; chaine's stderr:\n"
                             << chaine.err_so_far();
    const auto start = std::chrono::steady_clock::now();
    for (; move != moves.end() && move->gate == gate; ++move) ASSERT_NO_FATAL_FAILURE(do_move(hand, *move));
    run.longest_gate = std::max(run.longest_gate, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now() - start));
    ASSERT_TRUE(link.go(gate));
  }
  const testsupport::ProcessResult ended = chaine.wait(60);
  run.err = ended.err;
  ASSERT_FALSE(ended.timed_out) << run.err;
  ASSERT_EQ(ended.status, 0) << run.err;
  // The controller outlives the line by a moment: its trace is whole once it says "fin".
  ASSERT_TRUE(testsupport::eventually([&] { return whole(run.trace = testsupport::read_file(trace_path)); }, 10))
      << tail_of(run.trace);
}

// ---- the comparisons

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The line's own log in chaine's stderr: without the block's identifier chaine prints,
// the link's lines, and the controller's.
std::string line_log_of_chaine(const std::string& err) {
  std::string log;
  for (const std::string& line : lines_of(err))
    if (!starts_with(line, "ident_mem=") && !starts_with(line, "IOshare: ") && !starts_with(line, "automate: "))
      log += line + '\n';
  return log;
}

// The 10-second timer reads the wall clock in chaine and the simulated time in banc:
// its input, and the controller's output that arms it, are left out.
const std::set<std::string> clock_columns{"timer10t", "TIMER10"};

struct trace_rows {
  std::vector<std::string> header;
  std::vector<std::string> rows;  // each cycle's number and values, clock columns left out
  std::vector<std::string> notes;  // the controller's lines other than cycles: gates given up
};

trace_rows rows_of(const std::string& trace) {
  trace_rows t;
  const std::vector<std::string> lines = lines_of(trace);
  if (lines.empty()) return t;
  const std::vector<std::string> names = words_of(lines[0]);
  std::vector<bool> kept;
  for (const std::string& name : names) {
    kept.push_back(clock_columns.count(name) == 0);
    if (kept.back()) t.header.push_back(name);
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> values = words_of(lines[i]);
    if (values.size() != names.size()) {
      if (lines[i] != "fin") t.notes.push_back(lines[i]);
      continue;
    }
    std::string row;
    for (std::size_t k = 0; k < values.size(); ++k)
      if (kept[k]) row += (row.empty() ? "" : " ") + values[k];
    t.rows.push_back(row);
  }
  return t;
}

// "" when both saw the same; otherwise the first cycle that differs, signal by signal,
// and how many cycles differ.
std::string trace_difference(const trace_rows& chaine, const trace_rows& banc) {
  if (chaine.header != banc.header) return "the traces name different signals";
  std::ostringstream out;
  long differing = 0;
  for (std::size_t i = 0; i < std::max(chaine.rows.size(), banc.rows.size()); ++i) {
    if (i < chaine.rows.size() && i < banc.rows.size() && chaine.rows[i] == banc.rows[i]) continue;
    if (differing++ > 0) continue;
    if (i >= chaine.rows.size() || i >= banc.rows.size()) {
      out << "only " << std::min(chaine.rows.size(), banc.rows.size()) << " cycles in one trace\n";
      continue;
    }
    const std::vector<std::string> a = words_of(chaine.rows[i]), b = words_of(banc.rows[i]);
    out << "first difference, row " << i + 1 << ":";
    for (std::size_t k = 0; k < a.size(); ++k)
      if (a[k] != b[k]) out << ' ' << chaine.header[k] << " (chaine " << a[k] << ", banc " << b[k] << ")";
    out << '\n';
  }
  if (differing == 0) return "";
  out << differing << " cycles differ (chaine " << chaine.rows.size() << " cycles, banc " << banc.rows.size() << ")";
  return out.str();
}

// The cycle of a trace's first differing row, as both traces number it.
long first_differing_cycle(const trace_rows& a, const trace_rows& b) {
  for (std::size_t i = 0; i < std::min(a.rows.size(), b.rows.size()); ++i)
    if (a.rows[i] != b.rows[i]) return std::stol(words_of(a.rows[i])[0]);
  return a.rows.size() == b.rows.size() ? 0 : static_cast<long>(std::min(a.rows.size(), b.rows.size())) + 1;
}

TEST(BancSameLine, SameActionsAtTheSameCyclesGiveTheControllerTheSameInputsAndTheSameLogAsChaine) {
  const std::vector<operator_action> actions(std::begin(one_box), std::end(one_box));
  testsupport::TempFolder folder("same_line");
  banc_run banc;
  ASSERT_NO_FATAL_FAILURE(run_in_banc(scenario_text(actions), folder, "meme_ligne", banc));

  chaine_run chaine;
  ASSERT_NO_FATAL_FAILURE(run_in_chaine(actions, folder, chaine));
  const trace_rows seen_in_chaine = rows_of(chaine.trace);
  const trace_rows seen_in_banc = rows_of(banc.trace);
  ASSERT_TRUE(seen_in_chaine.notes.empty())
      << "the test held the line too long at a gate (longest " << chaine.longest_gate.count()
      << " ms): the comparison says nothing\n"
      << testing::PrintToString(seen_in_chaine.notes);
  ASSERT_EQ(chaine.err.find("n'a pas repondu"), std::string::npos)
      << "chaine went on without an answer: the comparison says nothing\n"
      << chaine.err;
  const std::string difference = trace_difference(seen_in_chaine, seen_in_banc);
  EXPECT_TRUE(difference.empty()) << difference;
  EXPECT_EQ(line_log_of_chaine(chaine.err), banc.log) << "chaine's stderr:\n" << chaine.err;

  // The comparison sees an action one cycle off: against banc's run with one action
  // taken a cycle late or early, chaine's differs, at once for a button the controller
  // reads, once a sensor sees it for a box.
  struct off_by_one {
    std::size_t action;
    long shift;
    bool read_at_once;
  };
  const off_by_one shifts[] = {{0, 1, true}, {0, -1, true}, {1, 1, false}};
  for (std::size_t i = 0; i < std::size(shifts); ++i) {
    const off_by_one& off = shifts[i];
    SCOPED_TRACE("action " + std::to_string(off.action) + " moved by " + std::to_string(off.shift) + " cycle");
    banc_run moved;
    ASSERT_NO_FATAL_FAILURE(
        run_in_banc(scenario_text(actions, off.action, off.shift), folder, "decalee_" + std::to_string(i), moved));
    const long taken = actions[off.action].gate + 1;
    const long first_moved = std::min(taken, taken + off.shift);
    const long differs_at = first_differing_cycle(seen_in_chaine, rows_of(moved.trace));
    if (off.read_at_once)
      EXPECT_EQ(differs_at, first_moved);
    else
      EXPECT_GT(differs_at, first_moved);
  }
}

}  // namespace
