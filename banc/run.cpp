#include "run.h"

#include "IOshare.h"
#include "chaine.h"
#include "checks.h"
#include "controller_child.h"
#include "controller_launch.h"
#include "cycle.h"
#include "run_record.h"
#include "scene.h"
#include "scenario_station.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace banc {

namespace {

using Clock = std::chrono::steady_clock;

// How long a controller may take to attach, and then to ask for lockstep.
constexpr auto kAttachGrace = std::chrono::seconds(10);
constexpr auto kLockstepGrace = std::chrono::milliseconds(500);
// How long a controller told that the line ended may take to end.
constexpr auto kEndGrace = std::chrono::seconds(2);

// The cycle in which something due `seconds` after the start happens: cycle 1 starts at
// 0 s.
long cycle_at(double seconds) { return 1 + cycles_of_seconds(seconds); }

// Lines written to the line's log, each recorded with the cycle it came in.
class log_lines : public std::streambuf {
 public:
  log_lines(run_record& record, long& cycle, long& order, std::ostream* copy)
      : record_(record), cycle_(cycle), order_(order), copy_(copy) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    if (c != '\n') {
      pending_ += static_cast<char>(c);
      return c;
    }
    if (copy_) *copy_ << pending_ << '\n';
    record_.events.push_back({cycle_, order_++, pending_, -1, 0});
    pending_.clear();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) overflow(static_cast<unsigned char>(s[i]));
    return n;
  }

 private:
  run_record& record_;
  long& cycle_;
  long& order_;
  std::ostream* copy_;
  std::string pending_;
};

// A moment of the scenario, resolved to a cycle once known.
struct pending {
  const moment* when;
  long count = 0;
  std::optional<long> cycle;

  explicit pending(const moment& m) : when(&m) {
    if (m.at) cycle = cycle_at(*m.at);
  }
  // Something seen in cycle `now`: the moment may come, `delay` after the cycle that
  // follows.
  void saw(const run_record& record, const seen& s, long now) {
    if (cycle || !when->after || !record.matches(s, *when->after)) return;
    if (++count == when->occurrence) cycle = now + 1 + cycles_of_seconds(when->delay);
  }
  bool due(long now) const { return cycle && *cycle == now; }
};

void set_fault(fault_engine& engine, const fault& f, bool on) {
  if (const auto* input = std::get_if<input_number>(&f.target))
    engine.set_sensor(*input, on ? f.sensor : sensor_fault::none);
  else if (const auto* output = std::get_if<output_number>(&f.target))
    engine.set_actuator(*output, on ? f.actuator : actuator_fault::none);
  else if (const auto* part = std::get_if<slow_part>(&f.target))
    engine.set_slow(*part, on);
  else
    engine.set_magazine_jammed(on);
}

bool touching(movepart* a, movepart* b) {
  return a->actual_precision_last_xpos() >= b->actual_precision_first_xpos() &&
         b->actual_precision_last_xpos() >= a->actual_precision_first_xpos();
}

bool boxes_touch(scene& line) {
  std::vector<movepart*> boxes(line.feed_belt.part_list().begin(), line.feed_belt.part_list().end());
  boxes.insert(boxes.end(), line.main_belt.part_list().begin(), line.main_belt.part_list().end());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (touching(boxes[i], boxes[j])) return true;
  return false;
}

// The whole run of one scenario on one line.
class line_run {
 public:
  line_run(const scenario& s, const run_options& options)
      : scenario_(s),
        options_(options),
        deadline_(Clock::now() + options.wall_limit),
        log_copy_(options.log_path.empty() ? nullptr : std::make_unique<std::ofstream>(options.log_path)),
        log_buffer_(record_, cycle_, order_, log_copy_.get()),
        log_(&log_buffer_),
        server_(publish_signals()),
        state_([this] { return timer_seconds(); }, log_) {
    server_->mark_for_removal();
    for (const action& a : s.actions) actions_.emplace_back(a.when);
    for (const fault& f : s.faults) {
      fault_starts_.emplace_back(f.from);
      fault_ends_.push_back(f.until ? std::optional<pending>(pending(*f.until)) : std::nullopt);
    }
    previous_.assign(input_count + output_count, 0);
  }

  bool start(const std::vector<std::string>& controller, std::string& error) {
    std::vector<std::string> argv = controller;
    argv.emplace_back("-automemlink");
    argv.push_back(std::to_string(server_->memory_ident()));
    return child_.start(argv, error);
  }

  void play(scenario_result& result) {
    wait_for_controller();
    // The timer's first second counts from the first cycle, as it does in chaine.
    state_.timer_deadline = timer_seconds();
    atelier_class atelier;  // never shown: nothing is drawn
    scene line(atelier, log_);
    station_.give_up_waiting_when([this] { return Clock::now() >= deadline_; });
    server_->give_up_lock_wait_when([this] { return station_.must_end_wait(); });
    const long last = cycles_of_seconds(scenario_.limit);
    result.ended_by = "limite de " + seconds_text(last) + " atteinte";
    // Nobody drives the line: playing it to its limit, in real time, would only delay
    // the report.
    if (!record_.attached) {
      result.ended_by = "le controleur ne s'est jamais attache";
      if (child_.ended()) {
        record_.controller_end = 1;
        record_.controller_status = child_.status();
      }
    }
    for (cycle_ = 1; record_.attached && cycle_ <= last; ++cycle_) {
      if (Clock::now() >= deadline_) {
        result.ended_by = "limite murale de " + std::to_string(options_.wall_limit.count() / 1000) + " s atteinte";
        break;
      }
      one_cycle(line, result);
      record_.cycles = cycle_;
      if (record_.unanswered) {
        result.ended_by = "le controleur n'a pas repondu au cycle " + std::to_string(cycle_);
        break;
      }
    }
    end_controller();
    result.lockstep = lockstep_;
    result.attached = record_.attached;
    result.cycles = record_.cycles;
    result.checks = evaluate_checks(scenario_, record_, lockstep_);
  }

 private:
  // Whole seconds of the line's time: simulated in lockstep, the system's otherwise.
  long timer_seconds() const {
    if (!lockstep_) return system_clock_seconds();
    return (cycle_ - 1) * 5 / 1000;
  }

  // The line starts once the controller has attached and asked for lockstep, so that
  // its first cycle is the same in every run; one that never asks is run in real time.
  void wait_for_controller() {
    const Clock::time_point attach_deadline = std::min(deadline_, Clock::now() + kAttachGrace);
    while (!server_->controller_attached_now() && !child_.ended() && Clock::now() < attach_deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    record_.attached = server_->controller_attached_now();
    const Clock::time_point lockstep_deadline = std::min(deadline_, Clock::now() + kLockstepGrace);
    while (record_.attached && !server_->lockstep_asked() && !child_.ended() && Clock::now() < lockstep_deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lockstep_ = record_.attached && server_->lockstep_asked();
    outputs_clock_ = server_->get_outputs_clock();
  }

  void one_cycle(scene& line, scenario_result& result) {
    station_.start_cycle(cycle_);
    for (std::size_t i = 0; i < actions_.size(); ++i)
      if (actions_[i].due(cycle_)) {
        const action& a = scenario_.actions[i];
        station_.press(a.which, cycle_, cycles_of_seconds(a.hold));
      }
    for (std::size_t i = 0; i < scenario_.faults.size(); ++i) {
      if (fault_starts_[i].due(cycle_)) set_fault(state_.faults, scenario_.faults[i], true);
      if (fault_ends_[i] && fault_ends_[i]->due(cycle_)) set_fault(state_.faults, scenario_.faults[i], false);
    }
    // The line waits for each answer until the run's own limit: a slow machine never
    // changes what a controller in lockstep sees.
    if (lockstep_)
      server_->set_answer_limit(std::chrono::duration_cast<std::chrono::milliseconds>(
          std::max(Clock::duration::zero(), deadline_ - Clock::now())));
    const std::size_t seen_before = record_.events.size();
    simulation_cycle(line, station_, *server_, state_);
    if (lockstep_ && server_->answer_missed()) record_.unanswered = cycle_;
    record_signals(result);
    watch_forbidden(line, seen_before);
    for (const std::string& text : child_.read_lines()) record_.controller_lines.emplace_back(cycle_, text);
    if (lockstep_ && server_->get_outputs_clock() != outputs_clock_) {
      outputs_clock_ = server_->get_outputs_clock();
      last_answered_ = cycle_;
    }
    if (!record_.controller_end && child_.ended()) {
      // In lockstep the end is dated by the first cycle left unanswered, not by when
      // this process happens to notice it: the same run gives the same report.
      record_.controller_end = lockstep_ ? last_answered_ + 1 : cycle_;
      record_.controller_status = child_.status();
    }
    for (std::size_t i = seen_before; i < record_.events.size(); ++i) observe(record_.events[i]);
    if (!lockstep_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  void record_signals(scenario_result& result) {
    cycle_sample sample;
    sample.cycle = static_cast<std::int32_t>(cycle_);
    sample.time_us = (cycle_ - 1) * 5000;
    for (int i = 0; i < input_count; ++i) sample.inputs.push_back(server_->input_value(i));
    for (int k = 0; k < output_count; ++k) sample.outputs.push_back(server_->output_value(k));
    for (int n = 0; n < input_count + output_count; ++n) {
      const int value = n < input_count ? sample.inputs[n] : sample.outputs[n - input_count];
      if (value != previous_[n]) record_.events.push_back({cycle_, order_++, "", n, value});
      previous_[n] = value;
    }
    record_.outputs.push_back(sample.outputs);
    result.samples.push_back(std::move(sample));
  }

  void watch_forbidden(scene& line, std::size_t seen_before) {
    for (std::size_t i = seen_before; i < record_.events.size(); ++i)
      if (record_.events[i].line == "cap a ete decouple de poussoir_vv" && !glued_after(i) && !record_.lid_off_glue)
        record_.lid_off_glue = cycle_;
    const bool atu_held = server_->input_value(in_atu) == 1 && atu_before_;
    atu_before_ = server_->input_value(in_atu) == 1;
    if (atu_held && !record_.output_during_atu)
      for (int k = 0; k < output_count; ++k)
        if (server_->output_value(k) == 1) record_.output_during_atu = cycle_;
    if (!record_.boxes_touching && boxes_touch(line)) record_.boxes_touching = cycle_;
  }

  // The release's own cycle glues the lid, or nothing does.
  bool glued_after(std::size_t release) const {
    for (std::size_t i = release + 1; i < record_.events.size() && record_.events[i].cycle == cycle_; ++i)
      if (record_.events[i].line == "ENCOLLAGE !") return true;
    return false;
  }

  void observe(const seen& s) {
    for (pending& p : actions_) p.saw(record_, s, cycle_);
    for (pending& p : fault_starts_) p.saw(record_, s, cycle_);
    for (std::optional<pending>& p : fault_ends_)
      if (p) p->saw(record_, s, cycle_);
  }

  void end_controller() {
    // A controller that left the block is ending by itself, however fast the line then
    // ran to its limit: its own end is waited for, and dated as if a cycle had seen it.
    if (record_.attached && !record_.controller_end && !server_->controller_attached_now() &&
        child_.wait_end(kEndGrace)) {
      record_.controller_end = lockstep_ ? last_answered_ + 1 : record_.cycles;
      record_.controller_status = child_.status();
    }
    server_->sharing_terminate();
    child_.finish(kEndGrace);
    for (const std::string& text : child_.read_lines()) record_.controller_lines.emplace_back(record_.cycles, text);
    if (!record_.controller_end) record_.controller_status = child_.status();
  }

  const scenario& scenario_;
  const run_options& options_;
  const Clock::time_point deadline_;
  run_record record_;
  long cycle_ = 0;
  long order_ = 0;
  bool lockstep_ = false;  // before state_, whose clock reads it
  int outputs_clock_ = 0;
  long last_answered_ = 0;  // the last cycle a controller in lockstep answered
  std::unique_ptr<std::ofstream> log_copy_;
  log_lines log_buffer_;
  std::ostream log_;
  std::unique_ptr<IOsharemem_server> server_;
  controller_child child_;
  scenario_station station_;
  cycle_state state_;
  bool atu_before_ = false;
  std::vector<int> previous_;
  std::vector<pending> actions_, fault_starts_;
  std::vector<std::optional<pending>> fault_ends_;
};

}  // namespace

bool run_scenario(const scenario& s, const std::vector<std::string>& controller, const run_options& options,
                  scenario_result& result, std::string& error) {
  result = scenario_result{};
  result.file = s.file;
  result.name = s.name;
  for (int i = 0; i < input_count; ++i) result.input_names.emplace_back(table_signaux[i]);
  for (int k = 0; k < output_count; ++k) result.output_names.emplace_back(table_signaux[input_count + k]);
  line_run run(s, options);
  if (!run.start(controller, error)) return false;
  run.play(result);
  return true;
}

}  // namespace banc
