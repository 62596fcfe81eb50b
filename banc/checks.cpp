/*
 * Turns a run_record into one check_result per check, each a pass or a failure whose French detail
 * names cycles and simulated seconds. evaluate_checks first adds the controller's duties, then
 * sends each scenario check, by the alternative its variant holds, to count, order, never,
 * outputs_zero, message or controller. Every helper only reads the record. Cycles are numbered
 * from 1, and cycle n starts after n - 1 cycles of simulated time, which is why when() and the
 * outputs index both subtract one.
 */
#include "checks.h"

#include "signals.h"

#include <regex>

namespace banc {

namespace {

// "12.345 s (cycle 2470)": when a cycle starts, in the line's time.
std::string when(long cycle) { return seconds_text(cycle - 1) + " (cycle " + std::to_string(cycle) + ")"; }

// A cycle is in time when its start, (cycle - 1) * cycle_seconds, lies below the limit less 1e-9,
// so a cycle starting exactly at the limit counts as late despite rounding; with no limit every
// cycle is in time.
bool before(long cycle, const std::optional<double>& limit) {
  return !limit || (cycle - 1) * cycle_seconds < *limit - 1e-9;
}

std::string quoted(const event& e) { return "\"" + e.source + "\""; }

check_result passed(const std::string& name) { return {name, true, ""}; }
check_result failed(const std::string& name, const std::string& detail) { return {name, false, detail}; }

// Occurrences are split into in time and late, keeping the last one in time for the detail;
// at_least 0 always passes.
check_result count(const std::string& name, const count_check& c, const run_record& record) {
  long in_time = 0, late = 0;
  const seen* last = nullptr;
  for (const seen* s : record.occurrences(c.what)) {
    if (!before(s->cycle, c.before)) {
      ++late;
      continue;
    }
    ++in_time;
    last = s;
  }
  if (in_time >= c.at_least) return passed(name);
  std::string detail = "attendu " + quoted(c.what) + " au moins " + std::to_string(c.at_least) + " fois";
  if (c.before) detail += " avant " + seconds_text(cycles_of_seconds(*c.before));
  detail += ", vu " + std::to_string(in_time) + " fois";
  if (last) detail += " (la derniere a " + when(last->cycle) + ")";
  if (late > 0) detail += " et " + std::to_string(late) + " fois plus tard";
  return failed(name, detail + ", fin a " + seconds_text(record.cycles));
}

// Greedy in sequence: each event takes its earliest occurrence whose order exceeds the previous
// match. Example: events A, B against A at order 3, B at order 1 and B at order 5 gives A at 3,
// then B at 5, a pass.
check_result order(const std::string& name, const order_check& c, const run_record& record) {
  long after = -1;
  const seen* previous = nullptr;
  for (const event& e : c.events) {
    const seen* next = nullptr;
    for (const seen* s : record.occurrences(e))
      if (s->order > after) {
        next = s;
        break;
      }
    if (!next) {
      std::string detail = "attendu " + quoted(e);
      // previous is set only after the first event matched, so this index of the preceding event
      // is never negative.
      if (previous) detail += " apres " + quoted(c.events[&e - &c.events[0] - 1]) + " vu a " + when(previous->cycle);
      const std::vector<const seen*> all = record.occurrences(e);
      // Reached only when every occurrence of this event is at or before the previous match, so a
      // non-empty list means it came only too early.
      detail += all.empty() ? ", jamais vu" : ", vu seulement avant, a " + when(all.front()->cycle);
      return failed(name, detail);
    }
    after = next->order;
    previous = next;
  }
  return passed(name);
}

const char* forbidden_name(forbidden f) {
  switch (f) {
    case forbidden::lid_off_glue: return "couvercle_hors_colle (un couvercle lache hors colle)";
    case forbidden::output_during_atu: return "sortie_pendant_atu (une sortie a 1 pendant atu)";
    case forbidden::boxes_touching: return "contact_boites (deux boites qui se touchent)";
  }
  // Reached only for a value outside the three named enumerators.
  return "";
}

check_result never(const std::string& name, const never_check& c, const run_record& record) {
  // Any value that is neither of the first two reads boxes_touching.
  const std::optional<long>& at = c.what == forbidden::lid_off_glue        ? record.lid_off_glue
                                  : c.what == forbidden::output_during_atu ? record.output_during_atu
                                                                           : record.boxes_touching;
  if (!at) return passed(name);
  return failed(name, std::string("attendu jamais ") + forbidden_name(c.what) + ", arrive a " + when(*at));
}

// Each nonzero output becomes "name=value", space-separated; output names sit after the
// input_count inputs in table_signaux. An empty result means every output is zero.
std::string outputs_at_one(const std::vector<int>& outputs) {
  std::string names;
  for (int k = 0; k < static_cast<int>(outputs.size()); ++k)
    if (outputs[k] != 0) names += (names.empty() ? "" : " ") + std::string(table_signaux[input_count + k]) + "=" +
                                  std::to_string(outputs[k]);
  return names;
}

check_result outputs_zero(const std::string& name, const outputs_zero_check& c, const run_record& record) {
  for (const seen* s : record.occurrences(c.after)) {
    // The cycle that was seen counts as the first of c.cycles. Example: seen at cycle 10 with
    // cycles 3 gives due 12, read from outputs[11]. Only that one cycle is checked.
    const long due = s->cycle + c.cycles - 1;
    // An occurrence too close to the end to reach its due cycle is skipped, not failed.
    if (due > record.cycles) continue;
    const std::vector<int>& outputs = record.outputs[due - 1];
    const std::string on = outputs_at_one(outputs);
    if (!on.empty())
      return failed(name, "attendu toutes les sorties a 0 au plus tard " + std::to_string(c.cycles) +
                              " cycle(s) apres " + quoted(c.after) + " vu a " + when(s->cycle) + ", obtenu " + on +
                              " a " + when(due));
  }
  return passed(name);
}

check_result message(const std::string& name, const message_check& c, const run_record& record) {
  // regex_search matches anywhere in the line, not the whole line; the pattern is compiled once
  // per call.
  const std::regex pattern(c.pattern, std::regex::ECMAScript);
  long late_cycle = 0;
  for (const auto& [cycle, text] : record.controller_lines) {
    if (!std::regex_search(text, pattern)) continue;
    if (before(cycle, c.before)) return passed(name);
    // Only the first late match is kept, for the detail.
    if (late_cycle == 0) late_cycle = cycle;
  }
  std::string detail = "attendu une ligne du controleur qui corresponde a /" + c.pattern + "/";
  if (c.before) detail += " avant " + seconds_text(cycles_of_seconds(*c.before));
  if (late_cycle) return failed(name, detail + ", vue seulement a " + when(late_cycle));
  return failed(name, detail + ", aucune en " + seconds_text(record.cycles));
}

std::string end_text(const run_record& record) {
  // Dereferences controller_end, so callers use it only once the controller has ended.
  return "termine avec le statut " + std::to_string(record.controller_status) + " a " + when(*record.controller_end);
}

check_result controller(const std::string& name, const controller_check& c, const run_record& record) {
  // running demands the controller still be up at the end; otherwise it must have ended, and its
  // status is compared only when the check gives one.
  if (c.running) {
    if (!record.controller_end) return passed(name);
    return failed(name, "attendu en marche jusqu'a la fin, " + end_text(record));
  }
  if (!record.controller_end) return failed(name, "attendu termine, toujours en marche a la fin");
  if (c.status && *c.status != record.controller_status)
    return failed(name, "attendu termine avec le statut " + std::to_string(*c.status) + ", " + end_text(record));
  return passed(name);
}

bool names_its_end(const scenario& s) {
  for (const check& c : s.checks)
    if (std::holds_alternative<controller_check>(c.what)) return true;
  return false;
}

// What every controller owes the line, whatever the scenario checks.
void controller_duties(const scenario& s, const run_record& record, bool lockstep, std::vector<check_result>& results) {
  const std::string attach = "le controleur s'attache au bloc";
  if (record.attached)
    results.push_back(passed(attach));
  else
    results.push_back(failed(attach, record.controller_end ? "jamais attache, " + end_text(record)
                                                           : "jamais attache"));
  if (lockstep) {
    const std::string answers = "le controleur repond a chaque cycle";
    results.push_back(record.unanswered ? failed(answers, "pas de reponse au cycle commence a " + when(*record.unanswered))
                                        : passed(answers));
  }
  // Added only when no scenario check concerns the controller, so its end is never judged twice.
  if (!names_its_end(s)) results.push_back(controller("le controleur reste en marche jusqu'a la fin", {}, record));
}

}  // namespace

// Duties come first, so results run duties, then the checks in scenario order; each check's
// variant matches exactly one get_if.
std::vector<check_result> evaluate_checks(const scenario& s, const run_record& record, bool lockstep) {
  std::vector<check_result> results;
  controller_duties(s, record, lockstep, results);
  for (const check& c : s.checks) {
    if (const auto* x = std::get_if<count_check>(&c.what)) results.push_back(count(c.name, *x, record));
    if (const auto* x = std::get_if<order_check>(&c.what)) results.push_back(order(c.name, *x, record));
    if (const auto* x = std::get_if<never_check>(&c.what)) results.push_back(never(c.name, *x, record));
    if (const auto* x = std::get_if<outputs_zero_check>(&c.what)) results.push_back(outputs_zero(c.name, *x, record));
    if (const auto* x = std::get_if<message_check>(&c.what)) results.push_back(message(c.name, *x, record));
    if (const auto* x = std::get_if<controller_check>(&c.what)) results.push_back(controller(c.name, *x, record));
  }
  return results;
}

}  // namespace banc
