// The [[verif]] tables of a scenario file. A check without "nom" is named after its
// keys, in the words of the file, so that a teacher finds it again from the report:
//   compte " DESTRUCTION" >= 5 avant 90 s
//   ordre "TRANSFERT", "ENCOLLAGE !", " DESTRUCTION"
//   jamais couvercle_hors_colle
//   sorties_nulles_apres "atu=1" en 2 cycles
//   message "watchdog.*" avant 30 s
//   controleur en_marche | controleur termine | controleur termine statut 0
#include "scenario_reading.h"

#include <charconv>
#include <climits>
#include <regex>

namespace banc {

namespace {

// The shortest text that reads back as the same number: 90 for 90.0, 0.25 for 0.25.
std::string seconds_text(double seconds) {
  // to_chars with no format gives the shortest text that reads back exactly, so 90.0 prints as "90
  // s".
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, seconds);
  return std::string(text, written.ptr) + " s";
}

// An absent limit adds nothing, so the name ends right after the count or the pattern.
std::string before_text(const std::optional<double>& before) {
  return before ? " avant " + seconds_text(*before) : "";
}

// The words a file uses after "jamais", each with the forbidden thing it stands for.
constexpr named<forbidden> forbidden_names[] = {{"couvercle_hors_colle", forbidden::lid_off_glue},
                                                {"sortie_pendant_atu", forbidden::output_during_atu},
                                                {"contact_boites", forbidden::boxes_touching}};
// In the order of `forbidden`, so that a check's default name finds its own.
static_assert(forbidden_names[0].value == forbidden::lid_off_glue &&
              forbidden_names[1].value == forbidden::output_during_atu &&
              forbidden_names[2].value == forbidden::boxes_touching);

// With at_least 5 and before 90.0, the name ends ">= 5 avant 90 s", from the event's source as
// written.
std::string default_name(const count_check& check) {
  return "compte " + quoted(check.what.source) + " >= " + std::to_string(check.at_least) +
         before_text(check.before);
}

std::string default_name(const order_check& check) {
  std::string name = "ordre";
  // The first event follows a space, and each later one a comma and a space.
  for (std::size_t k = 0; k < check.events.size(); ++k) {
    name += (k == 0 ? " " : ", ") + quoted(check.events[k].source);
  }
  return name;
}

std::string default_name(const never_check& check) {
  // Indexes by the enum's value, which the static_assert ties to this array's order.
  return "jamais " + std::string(forbidden_names[static_cast<int>(check.what)].name);
}

std::string default_name(const outputs_zero_check& check) {
  // A cycles value of 1 reads "en 1 cycle", and 2 reads "en 2 cycles".
  return "sorties_nulles_apres " + quoted(check.after.source) + " en " + std::to_string(check.cycles) +
         (check.cycles == 1 ? " cycle" : " cycles");
}

std::string default_name(const message_check& check) {
  return "message " + quoted(check.pattern) + before_text(check.before);
}

std::string default_name(const controller_check& check) {
  if (check.running) return "controleur en_marche";
  // A "termine" check names its status only when the file gave one.
  return "controleur termine" + (check.status ? " statut " + std::to_string(*check.status) : "");
}

count_check count_from(table_fields& fields) {
  count_check read;
  read.what = *event_of(fields, "compte");
  // "nombre" defaults to 1 when absent.
  read.at_least = fields.whole("nombre", 1, INT_MAX).value_or(1);
  read.before = fields.seconds("avant");
  return read;
}

order_check order_from(table_fields& fields) {
  order_check read;
  const toml::array& events = *fields.array("ordre");
  // An empty array is refused at the line of the key itself, since it has no item to point to.
  if (events.empty()) throw refusal{fields.line_of("ordre"), "\"ordre\" vide"};
  for (const toml::node& item : events) {
    // Each item is refused at its own line, so an error points to the bad element rather than to
    // the table.
    const int line = static_cast<int>(item.source().begin.line);
    if (!item.is_string()) throw refusal{line, "\"ordre\" doit etre un tableau de textes"};
    const std::string& text = item.as_string()->get();
    if (text.empty()) throw refusal{line, "evenement vide dans \"ordre\""};
    read.events.push_back(checked_event(text, line));
  }
  return read;
}

outputs_zero_check outputs_zero_from(table_fields& fields) {
  outputs_zero_check read;
  read.after = *event_of(fields, "sorties_nulles_apres");
  read.cycles = fields.whole("cycles", 1, INT_MAX).value_or(1);
  return read;
}

message_check message_from(table_fields& fields) {
  message_check read;
  read.pattern = *fields.name("message");
  try {
    // Compiled only to refuse a bad pattern while reading, at the key's line; the compiled regex
    // is thrown away.
    std::regex(read.pattern, std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    throw refusal{fields.line_of("message"), "expression reguliere incorrecte " + quoted(read.pattern)};
  }
  read.before = fields.seconds("avant");
  return read;
}

// "en_marche" reads as running, "termine" as ended.
constexpr named<bool> controller_states[] = {{"en_marche", true}, {"termine", false}};

controller_check controller_from(table_fields& fields) {
  controller_check read;
  read.running = named_value(fields, "controleur", controller_states);
  // "statut" beside "en_marche" is refused before it can be read.
  if (read.running) fields.refuse_if_present("statut", "\"statut\" ne va pas avec \"en_marche\"");
  // For "termine", an absent statut leaves the status empty, and the check's name then shows none.
  read.status = fields.whole("statut", 0, 255);
  return read;
}

decltype(check::what) check_from(table_fields& fields, std::string_view form) {
  if (form == "compte") return count_from(fields);
  if (form == "ordre") return order_from(fields);
  if (form == "jamais") return never_check{named_value(fields, "jamais", forbidden_names)};
  if (form == "sorties_nulles_apres") return outputs_zero_from(fields);
  if (form == "message") return message_from(fields);
  // Any form not matched above falls through to "controleur", the last of the six keys read_check
  // accepts.
  return controller_from(fields);
}

}  // namespace

check read_check(const toml::table& table) {
  table_fields fields(table, {"nom", "compte", "nombre", "avant", "ordre", "jamais", "sorties_nulles_apres",
                              "cycles", "message", "controleur", "statut"});
  check read;
  read.line = fields.line();
  const std::string_view form =
      fields.exactly_one_of({"compte", "ordre", "jamais", "sorties_nulles_apres", "message", "controleur"});
  read.what = check_from(fields, form);
  const std::optional<std::string> name = fields.name("nom");
  // Without "nom", the name is built from the parsed values, so a default nombre still shows as
  // ">= 1".
  read.name = name ? *name : std::visit([](const auto& what) { return default_name(what); }, read.what);
  fields.refuse_unread(form);
  return read;
}

}  // namespace banc
