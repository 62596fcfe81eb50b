/*
 * Reads the keys of one toml++ table for the scenario readers and refuses any fault by throwing a
 * `refusal` at the line that has it. The constructor rejects unknown keys. Each typed reader goes
 * through take, which records the key in read_, so refuse_unread can later name a key no reader
 * used. one_of, exactly_one_of and require only check presence and mark nothing as read.
 */
#include "table_fields.h"

#include <algorithm>
#include <cmath>

namespace banc {

namespace {

int start_line(const toml::source_region& region) { return static_cast<int>(region.begin.line); }

// toml++ keeps a table's keys sorted by name; a teacher reads the file top down, so the
// first faulty key is the one written first.
template <typename Faulty>
const toml::key* first_in_file(const toml::table& table, Faulty faulty) {
  const toml::key* first = nullptr;
  for (auto&& [key, node] : table) {
    // The strict "<" keeps the key met first when two keys share a line, as in an inline table.
    // Keys are met sorted by name.
    if (faulty(key.str()) && (first == nullptr || key.source().begin.line < first->source().begin.line)) {
      first = &key;
    }
  }
  return first;
}

std::string listed(std::initializer_list<std::string_view> keys) {
  std::string text;
  // For example, {"capteur", "actionneur"} gives: ni "capteur" ni "actionneur".
  for (std::string_view key : keys) text += (text.empty() ? "ni " : " ni ") + quoted(key);
  return text;
}

}  // namespace

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

table_fields::table_fields(const toml::table& table, std::initializer_list<std::string_view> known)
    : table_(&table), line_(std::max(1, start_line(table.source()))) {
  const toml::key* unknown = first_in_file(table, [&](std::string_view key) {
    for (std::string_view name : known) {
      if (key == name) return false;
    }
    return true;
  });
  // An unknown key is refused at its own line, not at the table's.
  if (unknown != nullptr) throw refusal{start_line(unknown->source()), "cle inconnue " + quoted(unknown->str())};
}

int table_fields::line_of(std::string_view key) const {
  const toml::node* node = table_->get(key);
  // An absent key falls back to the line of the table's header.
  return node == nullptr ? line_ : start_line(node->source());
}

void table_fields::refuse(std::string_view key, const std::string& reason) const {
  throw refusal{line_of(key), reason};
}

const toml::node* table_fields::take(std::string_view key) {
  // The key counts as read even when it is absent or refused afterwards.
  read_.emplace(key);
  return table_->get(key);
}

std::optional<std::string> table_fields::text(std::string_view key) {
  const toml::node* node = take(key);
  if (node == nullptr) return std::nullopt;
  // refuse never returns, so as_string() below is reached only for a string.
  if (!node->is_string()) refuse(key, quoted(key) + " doit etre un texte");
  return node->as_string()->get();
}

std::optional<std::string> table_fields::name(std::string_view key) {
  std::optional<std::string> value = text(key);
  if (value && value->empty()) refuse(key, quoted(key) + " vide");
  return value;
}

std::optional<double> table_fields::number(std::string_view key) {
  const toml::node* node = take(key);
  if (node == nullptr) return std::nullopt;
  std::optional<double> value;
  // Integers are accepted as numbers. A boolean or a text gives no value, and a float that is
  // infinite or NaN is refused along with it.
  if (node->is_integer()) value = static_cast<double>(node->as_integer()->get());
  if (node->is_floating_point()) value = node->as_floating_point()->get();
  if (!value || !std::isfinite(*value)) refuse(key, quoted(key) + " doit etre un nombre");
  return value;
}

std::optional<double> table_fields::within_longest(std::string_view key, std::optional<double> value) const {
  // NaN was already refused by number(), so this comparison only checks the ceiling.
  if (value && *value > longest_seconds) refuse(key, quoted(key) + " doit etre <= 1000000");
  return value;
}

std::optional<double> table_fields::seconds(std::string_view key) {
  std::optional<double> value = number(key);
  // Zero is a valid time, whereas length() below requires more than zero.
  if (value && *value < 0) refuse(key, quoted(key) + " doit etre >= 0");
  return within_longest(key, value);
}

std::optional<double> table_fields::length(std::string_view key) {
  std::optional<double> value = number(key);
  if (value && *value <= 0) refuse(key, quoted(key) + " doit etre > 0");
  return within_longest(key, value);
}

std::optional<int64_t> table_fields::integer(std::string_view key) {
  const toml::node* node = take(key);
  if (node == nullptr) return std::nullopt;
  if (!node->is_integer()) refuse(key, quoted(key) + " doit etre un entier");
  return node->as_integer()->get();
}

std::optional<int> table_fields::whole(std::string_view key, int least, int most) {
  const std::optional<int64_t> value = integer(key);
  if (!value) return std::nullopt;
  // Both bounds are checked on the 64-bit value before the cast, so the cast cannot truncate. For
  // example, numero = 0 with least 1 is refused with "doit etre >= 1".
  if (*value < least) refuse(key, quoted(key) + " doit etre >= " + std::to_string(least));
  if (*value > most) refuse(key, quoted(key) + " doit etre <= " + std::to_string(most));
  return static_cast<int>(*value);
}

const toml::array* table_fields::array(std::string_view key) {
  const toml::node* node = take(key);
  if (node == nullptr) return nullptr;
  if (!node->is_array()) refuse(key, quoted(key) + " doit etre un tableau");
  return node->as_array();
}

std::optional<std::string_view> table_fields::one_of(std::initializer_list<std::string_view> keys) const {
  std::optional<std::string_view> found;
  for (std::string_view key : keys) {
    if (!has(key)) continue;
    if (found) {
      // The refusal points at whichever key has the greater line; on equal lines, the key listed
      // later in `keys`. The message names the two keys in the order of the list.
      const bool later = line_of(key) >= line_of(*found);
      throw refusal{line_of(later ? key : *found), quoted(*found) + " et " + quoted(key) + " ensemble"};
    }
    found = key;
  }
  return found;
}

std::string_view table_fields::exactly_one_of(std::initializer_list<std::string_view> keys) const {
  std::optional<std::string_view> found = one_of(keys);
  // With no key present, the refusal points at the table's header.
  if (!found) throw refusal{line_, listed(keys)};
  return *found;
}

void table_fields::require(std::string_view key) const {
  if (!has(key)) throw refusal{line_, quoted(key) + " manquant"};
}

void table_fields::refuse_if_present(std::string_view key, const std::string& reason) const {
  if (has(key)) refuse(key, reason);
}

void table_fields::refuse_unread(std::string_view form) const {
  // The set's transparent comparator lets count() take a string_view without building a string.
  const toml::key* unread = first_in_file(*table_, [&](std::string_view key) { return read_.count(key) == 0; });
  if (unread != nullptr) {
    throw refusal{start_line(unread->source()), quoted(unread->str()) + " ne va pas avec " + quoted(form)};
  }
}

}  // namespace banc
