/*
 * Runs a compiled chart as the line's controller through the shared-memory client. It asks for
 * lockstep, then for each new cycle it reads the named inputs, lets the engine evolve, logs the
 * engine's messages, writes the outputs and answers the cycle. The run ends with 0 when the client
 * reports the end. It ends with status_never_settles when a cycle does not settle.
 */
#include "line_run.h"

#include "IOshare.h"
#include "engine.h"

#include <string>

namespace grafcet {

namespace {

// A simulator held still (its about box open) is waited for; one that ended or died
// ends the run.
constexpr int cycle_wait_ms = 1000;

std::vector<bool> read_inputs(IOsharemem_client& client, const signal_names& names) {
  std::vector<bool> inputs;
  // An input reads as true only when its snapshot value is exactly 1. A name missing from the
  // block reads as 0.
  for (const std::string& name : names.inputs) inputs.push_back(client.input_is_set(name) == 1);
  return inputs;
}

void write_outputs(IOsharemem_client& client, const signal_names& names, const std::vector<bool>& outputs) {
  // outputs must hold at least one value per output name.
  for (std::size_t k = 0; k < names.outputs.size(); ++k) client.setreset_output(names.outputs[k], outputs[k] ? 1 : 0);
}

std::string listed(const std::vector<int>& numbers) {
  std::string text;
  // For example, {1, 4} gives "1 4".
  for (int n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
  return text;
}

}  // namespace

void say(std::ostream& log, const std::string& text) {
  const std::string line = "grafcet: " + text + '\n';
  log.write(line.data(), static_cast<std::streamsize>(line.size()));
  log.flush();
}

int run_on_line(IOsharemem_client& client, const compiled_chart& chart, std::ostream& log,
                const cycle_watcher& after_cycle) {
  // This is asked before the first wait, so that the line waits for every answer.
  client.request_lockstep(true);
  engine evolution(chart);
  for (;;) {
    const int received = client.wait_next_cycle(cycle_wait_ms);
    // A negative result means the simulator ended or died. 0 means only that the wait ran out.
    if (received < 0) break;
    if (received == 0) continue;
    const cycle_outcome outcome = evolution.cycle(read_inputs(client, chart.names), client.copied_cycle());
    for (const std::string& message : outcome.messages) say(log, message);
    if (!outcome.settled) {
      // All outputs are set to 0 and then answered, so the line is not left waiting for this
      // cycle.
      write_outputs(client, chart.names, std::vector<bool>(chart.names.outputs.size()));
      client.outputs_refresh();
      say(log, "la situation ne se stabilise pas au cycle " + std::to_string(client.copied_cycle()) + " (" +
                   std::to_string(max_evolutions_per_cycle) + " evolutions), etapes actives: " +
                   listed(evolution.active_step_numbers()) + "; sorties a 0, arret");
      return status_never_settles;
    }
    write_outputs(client, chart.names, outcome.outputs);
    client.outputs_refresh();
    // The watcher hears only about settled cycles, after their answer has been sent.
    if (after_cycle) after_cycle(evolution.active_step_numbers());
  }
  say(log, "terminaison recue");
  return 0;
}

}  // namespace grafcet
