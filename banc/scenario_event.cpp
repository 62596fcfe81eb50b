/*
 * Turns one event text of a scenario into an `event`. A text in the edge form (a name, then "=0"
 * or "=1") becomes an edge on the signal found by name in table_signaux. Any other text is kept
 * whole as a log line. parse_event only reports an unknown signal; checked_event and event_of turn
 * that report into a refusal at the line of the key.
 */
#include "scenario_reading.h"

#include "signals.h"

#include <cctype>

namespace banc {

namespace {

// "pp=1": a name of letters, digits and '_', then "=0" or "=1", nothing else. Only this
// form is an edge; the log's own lines never have it.
bool edge_form(const std::string& text) {
  // The shortest edge is a one-letter name followed by "=0". Texts of 0 or 1 characters are
  // refused here, before `equals` could wrap below zero.
  if (text.size() < 3) return false;
  const std::size_t equals = text.size() - 2;
  if (text[equals] != '=' || (text.back() != '0' && text.back() != '1')) return false;
  for (std::size_t k = 0; k < equals; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}

}  // namespace

std::optional<int> signal_number(std::string_view name) {
  for (int k = 0; k < signal_count; ++k) {
    if (name == table_signaux[k]) return k;
  }
  return std::nullopt;
}

bool parse_event(const std::string& text, event& parsed) {
  // The event is reset first, so a reused event keeps nothing from its earlier content.
  parsed = event{};
  parsed.source = text;
  if (!edge_form(text)) {
    parsed.what = event::kind::log_line;
    parsed.text = text;
    return true;
  }
  parsed.what = event::kind::edge;
  parsed.text = text.substr(0, text.size() - 2);
  parsed.value = text.back() - '0';
  // An edge on an unknown name still fills `what` and `text`, so checked_event can name the signal
  // in its refusal.
  return signal_number(parsed.text).has_value();
}

event checked_event(const std::string& text, int line) {
  event parsed;
  if (!parse_event(text, parsed)) throw refusal{line, "signal inconnu " + quoted(parsed.text)};
  return parsed;
}

std::optional<event> event_of(table_fields& fields, std::string_view key) {
  const std::optional<std::string> text = fields.name(key);
  if (!text) return std::nullopt;
  return checked_event(*text, fields.line_of(key));
}

}  // namespace banc
