// A scenario file, top down: its name and limit, the operator's actions, the faults.
// The checks have their own reader (scenario_checks.cpp).
#include "scenario_reading.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace banc {

namespace {

// The keys that say when something happens: at a time, or after an event's n-th
// occurrence plus a delay.
struct moment_keys {
  std::string_view at;
  std::string_view after;
  std::string_view occurrence;
  std::string_view delay;
};
// Actions and fault starts use the same "numero" and "delai" keys. A fault's end has its own
// "jusqua_" keys, so that both moments can sit in one table.
constexpr moment_keys action_moment{"temps", "apres", "numero", "delai"};
constexpr moment_keys fault_start{"de", "de_apres", "numero", "delai"};
constexpr moment_keys fault_end{"jusqua", "jusqua_apres", "jusqua_numero", "jusqua_delai"};

// None when the table says neither, unless `required`.
std::optional<moment> read_moment(table_fields& fields, const moment_keys& keys, bool required) {
  // With `required`, a table with neither "at" nor "after" is refused. Without it, such a table
  // gives none. Both ways refuse a table that has the two together.
  const std::optional<std::string_view> form =
      required ? fields.exactly_one_of({keys.at, keys.after}) : fields.one_of({keys.at, keys.after});
  // An occurrence or a delay only has a meaning after an event. This check runs before the early
  // return, so "numero" in a table with neither form is refused as well.
  if (form != keys.after) {
    for (std::string_view key : {keys.occurrence, keys.delay}) {
      fields.refuse_if_present(key, quoted(key) + " sans " + quoted(keys.after));
    }
  }
  if (!form) return std::nullopt;
  // Only one of `at` and `after` is present, and the other reads as none. For example,
  // apres="pp=1", numero=3, delai=2 means 2 s after the third pp=1. With no "numero" it means the
  // first occurrence, and with no "delai" no delay.
  moment when;
  when.at = fields.seconds(keys.at);
  when.after = event_of(fields, keys.after);
  when.occurrence = fields.whole(keys.occurrence, 1, INT_MAX).value_or(1);
  when.delay = fields.seconds(keys.delay).value_or(0);
  return when;
}

constexpr named<button> buttons[] = {{"piece", button::piece}, {"couvercle", button::couvercle},
                                     {"interv.", button::interv}, {"INIT", button::init},
                                     {"DC", button::dc},          {"AC", button::ac},
                                     {"ATU", button::atu},        {"PV", button::pv}};

action read_action(const toml::table& table) {
  table_fields fields(table, {"temps", "apres", "numero", "delai", "bouton", "duree"});
  action read;
  read.line = fields.line();
  // The dereference holds because a required moment throws rather than giving none.
  read.when = *read_moment(fields, action_moment, true);
  read.which = named_value(fields, "bouton", buttons);
  // Without "duree", the hold keeps the default the action was built with.
  read.hold = fields.seconds("duree").value_or(read.hold);
  return read;
}

// A signal named by `key`, which must be one of those `fits` accepts among the `count`
// signals from `first`.
template <typename Fits>
int signal_at(table_fields& fields, std::string_view key, int first, int count, Fits fits, const char* kind) {
  // The callers run only for the form their key chose in read_fault, so `key` is present and the
  // dereference holds.
  const std::string name = *fields.name(key);
  const std::optional<int> number = signal_number(name);
  if (!number) throw refusal{fields.line_of(key), "signal inconnu " + quoted(name)};
  // Signals are numbered with the inputs first. For an actuator, `first` is input_count, so the
  // number input_count+2 gives output 2, and `fits` is tested on that 2.
  if (*number < first || *number >= first + count || !fits(*number - first)) {
    throw refusal{fields.line_of(key), quoted(name) + " n'est pas " + kind};
  }
  return *number - first;
}

void read_sensor_fault(table_fields& fields, fault& read) {
  const int input = signal_at(
      fields, "capteur", 0, input_count, [](int k) { return is_sensor(static_cast<input_number>(k)); },
      "un capteur");
  read.target = static_cast<input_number>(input);
  // require comes first, so `value` below is always set.
  fields.require("valeur");
  const std::optional<int64_t> value = fields.integer("valeur");
  if (*value != 0 && *value != 1) throw refusal{fields.line_of("valeur"), "\"valeur\" doit etre 0 ou 1"};
  read.sensor = *value == 1 ? sensor_fault::stuck_at_1 : sensor_fault::stuck_at_0;
}

constexpr named<actuator_fault> actuator_states[] = {{"mort", actuator_fault::dead},
                                                     {"force", actuator_fault::stuck_on}};

void read_actuator_fault(table_fields& fields, fault& read) {
  const int output = signal_at(
      fields, "actionneur", input_count, output_count,
      [](int k) { return is_faultable_actuator(static_cast<output_number>(k)); }, "un actionneur");
  read.target = static_cast<output_number>(output);
  read.actuator = named_value(fields, "etat", actuator_states);
}

void read_slow_jack(table_fields& fields, fault& read) {
  const std::string name = *fields.name("verin");
  std::optional<slow_part> jack;
  for (int k = 0; k < slow_part_count; ++k) {
    const slow_part part = static_cast<slow_part>(k);
    // The feed belt is left out here because its slowness has its own form, "tapis".
    if (part != slow_part::feed_belt && name == slow_part_label(part)) jack = part;
  }
  if (!jack) throw refusal{fields.line_of("verin"), "verin inconnu " + quoted(name)};
  read.target = *jack;
  // "etat" must say "lent". The value is dropped; the key is required so the table says what it
  // means, and reading it marks it as read.
  named_value(fields, "etat", {named<bool>{"lent", true}});
}

void read_fault_kind(table_fields& fields, std::string_view form, fault& read) {
  if (form == "capteur") return read_sensor_fault(fields, read);
  if (form == "actionneur") return read_actuator_fault(fields, read);
  if (form == "verin") return read_slow_jack(fields, read);
  if (form == "magasin") {
    named_value(fields, "magasin", {named<bool>{"bloque", true}});
    read.target = std::monostate{};
    return;
  }
  // Reached only for "tapis", the last form exactly_one_of can give in read_fault.
  named_value(fields, "tapis", {named<bool>{"amenage", true}});
  named_value(fields, "etat", {named<bool>{"glisse", true}});
  read.target = slow_part::feed_belt;
}

fault read_fault(const toml::table& table) {
  table_fields fields(table, {"capteur", "valeur", "actionneur", "verin", "magasin", "tapis", "etat", "de",
                              "de_apres", "numero", "delai", "jusqua", "jusqua_apres", "jusqua_numero",
                              "jusqua_delai"});
  fault read;
  read.line = fields.line();
  const std::string_view form = fields.exactly_one_of({"capteur", "actionneur", "verin", "magasin", "tapis"});
  read_fault_kind(fields, form, read);
  read.from = *read_moment(fields, fault_start, true);
  read.until = read_moment(fields, fault_end, false);
  // Only two absolute times can be compared while reading; an "after" form is left as it is. An
  // end equal to the start is refused too.
  if (read.from.at && read.until && read.until->at && *read.until->at <= *read.from.at) {
    throw refusal{fields.line_of("jusqua"), "\"jusqua\" doit etre > \"de\""};
  }
  // This runs last, after every reader has marked its keys. A key such as "valeur" in a "verin"
  // table is then refused as not going with "verin".
  fields.refuse_unread(form);
  return read;
}

// The tables of a [[key]] array, each read by `read`.
template <typename Read>
auto tables_of(table_fields& fields, const toml::table& root, std::string_view key, Read read) {
  // The element type is the return type of `read`.
  std::vector<decltype(read(toml::table{}))> items;
  if (!fields.has(key)) return items;
  // The value must be an array whose elements are all tables. This is what lets as_table() below
  // be dereferenced; anything else is refused with a hint of the [[key]] form.
  if (!root.get(key)->is_array_of_tables()) {
    throw refusal{fields.line_of(key), quoted(key) + " doit s'ecrire [[" + std::string(key) + "]]"};
  }
  for (const toml::node& table : *fields.array(key)) items.push_back(read(*table.as_table()));
  return items;
}

scenario scenario_from(const toml::table& root) {
  table_fields fields(root, {"nom", "limite", "action", "defaut", "verif"});
  scenario read;
  // Each require comes before its dereference, so a missing "nom" or "limite" is refused at the
  // table's line.
  fields.require("nom");
  read.name = *fields.name("nom");
  fields.require("limite");
  read.limit = *fields.length("limite");
  // The lists are read in this order, so a refusal in the actions stops the reading before the
  // faults and the checks.
  read.actions = tables_of(fields, root, "action", read_action);
  read.faults = tables_of(fields, root, "defaut", read_fault);
  read.checks = tables_of(fields, root, "verif", read_check);
  return read;
}

struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file into `content`; the errno of a failure, 0 when it was read.
int read_whole(const std::string& path, std::string& content) {
  // The unique_ptr closes the file on every return. A null from fopen is never passed to
  // file_closer.
  const std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) return errno;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
  // ferror tells an error from the end of the file. On an error, the partly filled `content` is
  // discarded by the caller.
  return std::ferror(file.get()) ? errno : 0;
}

std::string at(const std::string& path, int line, std::string_view reason) {
  return path + ":" + std::to_string(line) + ": " + std::string(reason);
}

}  // namespace

std::optional<scenario> read_scenario(const std::string& path, scenario_error& error) {
  std::string content;
  if (const int failure = read_whole(path, content); failure != 0) {
    error.message = at(path, 0, "fichier illisible: " + std::generic_category().message(failure));
    return std::nullopt;
  }
  try {
    scenario read = scenario_from(toml::parse(std::string_view(content), std::string_view(path)));
    // The path is recorded only once the whole scenario has been read.
    read.file = path;
    return read;
  } catch (const toml::parse_error& failure) {
    // A TOML syntax error is reported at the line where its source region begins.
    error.message = at(path, static_cast<int>(failure.source().begin.line), failure.description());
  } catch (const refusal& refused) {
    error.message = at(path, refused.line, refused.reason);
  }
  return std::nullopt;
}

}  // namespace banc
