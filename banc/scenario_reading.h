// What the readers of a scenario file's tables share. They refuse a faulty table by
// throwing a `refusal` (table_fields.h), which read_scenario turns into its message.
#pragma once

#include "scenario.h"
#include "table_fields.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace banc {

// The number of a signal of the block by its name (inputs first), none when unknown.
std::optional<int> signal_number(std::string_view name);

// A value a key may take, by the name a file gives it.
template <typename T>
struct named {
  std::string_view name;
  T value;
};

// The value the required `key` names among `names`; refuses "<key> inconnu "<text>"".
template <typename T, std::size_t N>
T named_value(table_fields& fields, std::string_view key, const named<T> (&names)[N]) {
  fields.require(key);
  const std::string text = *fields.text(key);
  for (const named<T>& candidate : names) {
    if (candidate.name == text) return candidate.value;
  }
  throw refusal{fields.line_of(key), std::string(key) + " inconnu " + quoted(text)};
}

// An event written at `line`: refuses an edge on an unknown signal.
event checked_event(const std::string& text, int line);
// The event a key of the table holds, when the table has the key; refuses an empty one.
std::optional<event> event_of(table_fields& fields, std::string_view key);

// One [[verif]] table.
check read_check(const toml::table& table);

}  // namespace banc
