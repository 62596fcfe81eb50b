// Reading a chart file: one declaration per line, every name checked against the
// block's, every step a transition or a step variable names declared.
#include "compiled_chart.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace grafcet {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A piece of a line and where it starts in it, so that a fault is placed in the line.
struct piece {
  std::string_view text;
  std::size_t offset = 0;
};

// Trims white space from both ends. Only the leading trim moves `offset`, because the trailing
// trim leaves the start in place. For example, "  ab " at offset 3 becomes "ab" at offset 5.
piece trimmed(piece p) {
  while (!p.text.empty() && std::isspace(static_cast<unsigned char>(p.text.front()))) {
    p.text.remove_prefix(1);
    ++p.offset;
  }
  while (!p.text.empty() && std::isspace(static_cast<unsigned char>(p.text.back()))) p.text.remove_suffix(1);
  return p;
}

// Takes a trimmed part of `p`. Its offset stays relative to the whole line, because `from` is
// added to p's own offset.
piece sub(piece p, std::size_t from, std::size_t length = std::string_view::npos) {
  return trimmed({p.text.substr(from, length), p.offset + from});
}

// The position of `c` outside quoted texts, npos when none.
std::size_t unquoted_find(std::string_view text, char c, std::size_t from = 0) {
  bool in_quotes = false;
  for (std::size_t k = from; k < text.size(); ++k) {
    if (in_quotes && text[k] == '\\') {
      ++k;
      continue;
    }
    if (text[k] == '"') in_quotes = !in_quotes;
    if (!in_quotes && text[k] == c) return k;
  }
  return std::string_view::npos;
}

// Always returns at least one part, each one trimmed. Empty parts are kept, so "a,,b" and "a,"
// both produce an empty part, which read_action rejects.
std::vector<piece> split(piece p, char separator) {
  std::vector<piece> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = unquoted_find(p.text, separator, start)) != std::string_view::npos; start = end + 1)
    parts.push_back(sub(p, start, end - start));
  parts.push_back(sub(p, start));
  return parts;
}

// Counts characters from 1, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped. For
// example, in "é:" offset 2 is column 2, since "é" takes two bytes.
int column_in_line(std::string_view line, std::size_t offset) {
  int column = 1;
  for (std::size_t k = 0; k < offset && k < line.size(); ++k)
    if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++column;
  return column;
}

// Allows at most nine digits, so std::stoi cannot go past the int range: 999999999 is below
// 2^31-1. Leading zeros are accepted, so "007" reads as 7.
bool parse_step_number(std::string_view text, int& number) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  number = std::stoi(std::string(text));
  return true;
}

// Thrown by every parsing helper and caught in read_line, so a line reports at most one error.
struct refusal {
  std::string reason;
};

class chart_reader {
 public:
  chart_reader(const std::string& path, const signal_names& names) : path_(path) { compiled_.names = names; }

  // `line_` and `number_` hold the current line for read_step, read_transition and parsed. `line_`
  // views the caller's text, so it is only meaningful during this call.
  void read_line(std::string_view line, int number) {
    line_ = line;
    number_ = number;
    // A comment starts at the first `#` outside quotes, so a `#` inside a message text is kept.
    piece whole = trimmed({line.substr(0, unquoted_find(line, '#')), 0});
    if (whole.text.empty()) return;
    try {
      std::size_t word_end = 0;
      while (word_end < whole.text.size() && !std::isspace(static_cast<unsigned char>(whole.text[word_end]))) ++word_end;
      const std::string_view keyword = whole.text.substr(0, word_end);
      if (keyword == "etape")
        read_step(sub(whole, word_end));
      else if (keyword == "transition")
        read_transition(sub(whole, word_end));
      else
        throw refusal{"\"etape\" ou \"transition\" attendu au lieu de " + quoted(keyword)};
    } catch (const refusal& r) {
      // Records the refusal against this line, and reading carries on with the next line.
      error(number, r.reason);
    }
  }

  // The order of the checks matters. check_step_references fills the transitions' step places only
  // when no error has been found so far, and warn_unreachable_steps reads those places, so it runs
  // only in that case too. The chart is handed over only without errors. Warnings are returned
  // either way.
  reading finish() {
    check_initial_step();
    check_step_references();
    warn_unreachable_steps();
    // In the order of the file, whichever check found them.
    std::stable_sort(errors_.begin(), errors_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& e : errors_) result_.errors.push_back(std::move(e.second));
    if (errors_.empty()) result_.chart = std::move(compiled_);
    return std::move(result_);
  }

 private:
  std::string path_;
  std::string_view line_;
  int number_ = 0;
  compiled_chart compiled_;
  // The index is shared by compiled_.source.steps and compiled_.steps, which grow together in
  // read_step.
  std::map<int, int> step_places_;  // step number -> place in the chart
  // Step variables read by a receptivity or a condition, with the line that reads them.
  std::vector<std::pair<int, int>> steps_read_;
  reading result_;
  std::vector<std::pair<int, std::string>> errors_;  // line, message

  // Messages take the form "path:line: reason".
  void error(int line, const std::string& reason) { errors_.emplace_back(line, at(line, reason)); }

  std::string at(int line, const std::string& reason) const {
    return path_ + ":" + std::to_string(line) + ": " + reason;
  }

  int step_number_of(piece p) const {
    int number = 0;
    if (!parse_step_number(p.text, number)) throw refusal{"numero d'etape attendu au lieu de " + quoted(p.text)};
    return number;
  }

  // etape <n> [initiale] [: <action>, <action>...]
  void read_step(piece rest) {
    const std::size_t colon = unquoted_find(rest.text, ':');
    std::istringstream head{std::string(rest.text.substr(0, colon))};
    std::string number_text, initial, extra;
    head >> number_text >> initial >> extra;
    step s;
    s.number = step_number_of({number_text, 0});
    s.line = number_;
    if (!extra.empty() || (!initial.empty() && initial != "initiale"))
      throw refusal{"\"initiale\" ou \":\" attendu apres le numero de l'etape"};
    s.initial = initial == "initiale";
    // The new place is the current size, because the step is appended just below. On a duplicate
    // number, emplace leaves the first declaration's place in the map.
    const auto [known, fresh] = step_places_.emplace(s.number, static_cast<int>(compiled_.source.steps.size()));
    if (!fresh)
      throw refusal{"etape " + std::to_string(s.number) + " deja declaree ligne " +
                    std::to_string(compiled_.source.steps[known->second].line)};
    // Declared before its actions are read: a faulty action is the only fault of its line.
    compiled_.source.steps.push_back(std::move(s));
    compiled_.steps.emplace_back();
    if (colon != std::string_view::npos)
      for (piece a : split(sub(rest, colon + 1), ','))
        read_action(a, compiled_.source.steps.back(), compiled_.steps.back());
  }

  // Returns the first matching position in names.outputs. A name that is an input gets its own
  // message, separate from an unknown name.
  int output_number(std::string_view name) const {
    const std::vector<std::string>& outputs = compiled_.names.outputs;
    const auto found = std::find(outputs.begin(), outputs.end(), name);
    if (found != outputs.end()) return static_cast<int>(found - outputs.begin());
    const std::vector<std::string>& inputs = compiled_.names.inputs;
    if (std::find(inputs.begin(), inputs.end(), name) != inputs.end())
      throw refusal{quoted(name) + " est une entree, pas une sortie"};
    throw refusal{"signal inconnu " + quoted(name)};
  }

  // MT | MT si <condition> | BZ1 := 1 | message "texte"
  void read_action(piece p, step& s, compiled_step& compiled) {
    if (p.text.empty()) throw refusal{"action vide"};
    action a;
    compiled_action c;
    a.text = std::string(p.text);
    std::size_t name_end = 0;
    while (name_end < p.text.size() && (std::isalnum(static_cast<unsigned char>(p.text[name_end])) || p.text[name_end] == '_'))
      ++name_end;
    const std::string_view name = p.text.substr(0, name_end);
    const piece rest = sub(p, name_end);
    if (name == "message" && !rest.text.empty() && rest.text.front() == '"') {
      a.message = c.message = message_text(rest.text);
    } else {
      // The name is empty when the action starts with a character such as `:` or `"`.
      if (name.empty()) throw refusal{"sortie attendue au lieu de " + quoted(p.text)};
      a.output = std::string(name);
      c.output = output_number(name);
      read_action_form(rest, a, c);
    }
    s.actions.push_back(std::move(a));
    compiled.actions.push_back(std::move(c));
  }

  // "texte" with \" for a quote and \\ for a backslash, and nothing after it.
  static std::string message_text(std::string_view quoted_text) {
    std::string text;
    std::size_t k = 1;
    for (; k < quoted_text.size() && quoted_text[k] != '"'; ++k) {
      if (quoted_text[k] == '\\' && k + 1 < quoted_text.size()) ++k;
      text += quoted_text[k];
    }
    if (k + 1 != quoted_text.size() || text.empty())
      throw refusal{"message attendu entre guillemets: message \"texte\""};
    return text;
  }

  void read_action_form(piece rest, action& a, compiled_action& c) {
    // With nothing after the output, the action keeps the form `a` and `c` were constructed with.
    if (rest.text.empty()) return;
    if (rest.text.substr(0, 2) == ":=") {
      const std::string_view value = trimmed(sub(rest, 2)).text;
      if (value != "0" && value != "1") throw refusal{"0 ou 1 attendu apres \":=\""};
      a.how = c.how = action::kind::stored;
      a.stored_value = c.stored_value = value == "1";
      return;
    }
    // "si" must be followed by white space, so text such as "sinon" is refused here.
    if (rest.text.substr(0, 2) == "si" && rest.text.size() > 2 && std::isspace(static_cast<unsigned char>(rest.text[2]))) {
      const piece condition = sub(rest, 2);
      a.how = c.how = action::kind::conditional;
      a.condition = std::string(condition.text);
      c.condition = parsed(condition, "condition");
      return;
    }
    throw refusal{"\"si\", \":=\" ou \",\" attendu apres " + quoted(a.output)};
  }

  // A fault column of 0 means the parser gave no position. Otherwise the column is moved from the
  // piece into the line. For example, a piece starting at column 11 with a fault at its column 3
  // is reported at column 13. Step variables the expression reads are recorded with the current
  // line.
  expression parsed(piece p, const char* what) {
    expression_error fault;
    std::optional<expression> e = parse_expression(p.text, compiled_.names, fault);
    if (!e && fault.column == 0) throw refusal{fault.reason};
    if (!e)
      throw refusal{std::string(what) + " incorrecte colonne " +
                    std::to_string(column_in_line(line_, p.offset) + fault.column - 1) + ": " + fault.reason};
    std::vector<int> numbers;
    steps_read(*e, numbers);
    for (int n : numbers) steps_read_.emplace_back(n, number_);
    return std::move(*e);
  }

  // transition <n>[, <n>...] -> <n>[, <n>...] : <receptivity>
  void read_transition(piece rest) {
    // Neither the arrow nor the colon search skips quotes. The colon taken is the first one after
    // the arrow. For "1, 2 -> 3 : a", the sources are {1, 2}, the target is {3} and the
    // receptivity is "a".
    const std::size_t arrow = rest.text.find("->");
    if (arrow == std::string_view::npos) throw refusal{"\"->\" attendu entre les etapes"};
    const std::size_t colon = rest.text.find(':', arrow);
    if (colon == std::string_view::npos) throw refusal{"\":\" attendu avant la receptivite"};
    transition t;
    t.line = number_;
    t.sources = step_list(sub(rest, 0, arrow));
    t.targets = step_list(sub(rest, arrow + 2, colon - arrow - 2));
    const piece receptivity = sub(rest, colon + 1);
    if (receptivity.text.empty()) throw refusal{"receptivite attendue apres \":\""};
    t.receptivity = std::string(receptivity.text);
    compiled_transition compiled;
    compiled.receptivity = parsed(receptivity, "receptivite");
    // Source and compiled transitions grow together. The compiled step places are filled in only
    // in finish, once every step is known.
    compiled_.source.transitions.push_back(std::move(t));
    compiled_.transitions.push_back(std::move(compiled));
  }

  // Commas are read as spaces, so "1,2", "1, 2" and "1 2" are the same list, and "1,,2" passes
  // too. Repeated numbers are kept.
  std::vector<int> step_list(piece p) const {
    std::string text(p.text);
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream words(text);
    std::vector<int> numbers;
    for (std::string word; words >> word;) numbers.push_back(step_number_of({word, 0}));
    if (numbers.empty()) throw refusal{"numero d'etape attendu de chaque cote de \"->\""};
    return numbers;
  }

  void check_initial_step() {
    const std::vector<step>& steps = compiled_.source.steps;
    if (std::any_of(steps.begin(), steps.end(), [](const step& s) { return s.initial; })) return;
    error(steps.empty() ? 1 : steps.front().line, "aucune etape initiale");
  }

  void check_step_references() {
    auto check = [this](int number, int line) {
      if (step_places_.count(number) == 0) error(line, "etape " + std::to_string(number) + " inexistante");
    };
    for (const auto& [number, line] : steps_read_) check(number, line);
    for (const transition& t : compiled_.source.transitions) {
      for (int n : t.sources) check(n, t.line);
      for (int n : t.targets) check(n, t.line);
    }
    // Any error at all, including one from an earlier line, stops the conversion. When it is
    // reached, every number is in step_places_, so at() does not throw.
    if (!errors_.empty()) return;
    for (std::size_t k = 0; k < compiled_.transitions.size(); ++k) {
      const transition& t = compiled_.source.transitions[k];
      for (int n : t.sources) compiled_.transitions[k].sources.push_back(step_places_.at(n));
      for (int n : t.targets) compiled_.transitions[k].targets.push_back(step_places_.at(n));
    }
  }

  // A step is reachable from the initial situation when a transition all of whose
  // sources are reachable leads to it.
  void warn_unreachable_steps() {
    // Without errors the places are filled, and every transition has at least one source, because
    // step_list refuses an empty list.
    if (!errors_.empty()) return;
    const std::vector<step>& steps = compiled_.source.steps;
    std::vector<bool> reached(steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) reached[k] = steps[k].initial;
    // Repeats until a pass reaches nothing new. This ends because `reached` only grows. For
    // example, with step 1 initial, 1 -> 2, and 2, 3 -> 4 where 3 is never reached, step 4 is
    // never reached either.
    for (bool grew = true; grew;) {
      grew = false;
      for (const compiled_transition& t : compiled_.transitions) {
        if (!std::all_of(t.sources.begin(), t.sources.end(), [&](int s) { return reached[s]; })) continue;
        for (int target : t.targets)
          if (!reached[target]) reached[target] = grew = true;
      }
    }
    // Warnings follow the order of declaration and are not sorted with the errors.
    for (std::size_t k = 0; k < steps.size(); ++k)
      if (!reached[k])
        result_.warnings.push_back(at(steps[k].line, "attention: etape " + std::to_string(steps[k].number) +
                                                         " jamais atteinte"));
  }
};

}  // namespace

reading read_chart_text(const std::string& path, const std::string& text, const signal_names& names) {
  chart_reader reader(path, names);
  std::istringstream lines(text);
  int number = 0;
  // Lines are numbered from 1. A last line without a newline is still read. The trailing '\r' of
  // CRLF files is dropped.
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    reader.read_line(line, ++number);
  }
  return reader.finish();
}

reading read_chart_file(const std::string& path, const signal_names& names) {
  // Opened in binary mode, the bytes arrive as written, and read_chart_text removes the carriage
  // returns.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int failure = errno;
    reading unreadable;
    unreadable.errors.push_back(path + ":0: fichier illisible: " + std::generic_category().message(failure));
    return unreadable;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return read_chart_text(path, text.str(), names);
}

}  // namespace grafcet
