/*
 * Parses a receptivity or condition text into an expression tree by recursive descent, lowest
 * priority first: disjunctions of conjunctions of negations of primaries. The parser walks the
 * text with a byte position, and each refusal throws a fault holding that position.
 * parse_expression catches the fault and turns it into a character column and a reason. Names are
 * resolved against the block's signals while parsing, so the tree holds input numbers and step
 * numbers, never names.
 */
#include "expression.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace grafcet {

namespace {

struct fault {
  std::size_t position;  // byte offset in the text; npos: no place in particular
  std::string reason;
};

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A step number as written after X: small enough for an int.
int step_number(std::string_view digits) {
  long n = 0;
  // Clamped at every digit so that a very long number stays within int: eleven nines give the
  // largest int instead of overflowing.
  for (char c : digits) n = std::min<long>(n * 10 + (c - '0'), std::numeric_limits<int>::max());
  return static_cast<int>(n);
}

class parser {
 public:
  parser(std::string_view text, const signal_names& names) : text_(text), names_(names) {}

  expression whole() {
    skip_blanks();
    // Blank text is refused here, at its end, rather than as an incomplete expression.
    if (at_end()) throw fault{pos_, "receptivite vide"};
    expression e = disjunction();
    skip_blanks();
    // Anything left after a full disjunction is refused; a stray closing parenthesis gets its own
    // reason.
    if (!at_end()) throw fault{pos_, at_char(')') ? "\")\" sans \"(\"" : "operateur attendu"};
    return e;
  }

 private:
  std::string_view text_;
  const signal_names& names_;
  std::size_t pos_ = 0;

  bool at_end() const { return pos_ >= text_.size(); }
  bool at_char(char c) const { return !at_end() && text_[pos_] == c; }
  bool at_text(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
  void skip_blanks() {
    while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Takes one of `operators` if it comes next.
  bool take(std::initializer_list<std::string_view> operators) {
    // Blanks are skipped even when nothing is taken; operators are tried in the order given.
    skip_blanks();
    for (std::string_view op : operators)
      if (at_text(op)) {
        pos_ += op.size();
        return true;
      }
    return false;
  }
  void expect(char c) {
    skip_blanks();
    if (!at_char(c)) throw fault{pos_, quoted(std::string(1, c)) + " attendu"};
    ++pos_;
  }
  std::string_view name() {
    std::size_t start = pos_;
    while (!at_end() && is_name_char(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  static expression combined(expression::kind how, expression first, std::vector<expression>& rest) {
    // One operand is returned as it is; several stay flat, so a+b+c becomes one disjunction of
    // three operands, not nested pairs.
    if (rest.empty()) return first;
    expression e;
    e.what = how;
    e.operands.push_back(std::move(first));
    for (expression& r : rest) e.operands.push_back(std::move(r));
    return e;
  }

  expression disjunction() {
    expression first = conjunction();
    std::vector<expression> rest;
    while (take({"+", "|"})) rest.push_back(conjunction());
    return combined(expression::kind::disjunction, std::move(first), rest);
  }

  expression conjunction() {
    expression first = unary();
    std::vector<expression> rest;
    while (take({".", "&"})) rest.push_back(unary());
    return combined(expression::kind::conjunction, std::move(first), rest);
  }

  expression unary() {
    if (take({"/", "!"})) {
      expression e;
      e.what = expression::kind::negation;
      e.operands.push_back(unary());
      return e;
    }
    return primary();
  }

  expression primary() {
    skip_blanks();
    if (at_end()) throw fault{pos_, "expression incomplete"};
    if (take({"("})) {
      expression e = disjunction();
      expect(')');
      return e;
    }
    // The arrows take the input name straight after them, blanks allowed, with no parentheses.
    if (take({"\u2191"})) return edge(expression::kind::rising, false);
    if (take({"\u2193"})) return edge(expression::kind::falling, false);
    const std::size_t start = pos_;
    const std::string_view word = name();
    // char_length makes the quote hold a whole UTF-8 character, not just its first byte.
    if (word.empty()) throw fault{start, "caractere inattendu " + quoted(text_.substr(start, char_length(start)))};
    // up and down are edges only when a parenthesis follows at once, with no blank; otherwise they
    // are looked up as names like any other.
    if ((word == "up" || word == "down") && at_char('('))
      return edge(word == "up" ? expression::kind::rising : expression::kind::falling, true);
    if (word == "t" && at_char('/')) return timer(start);
    if (word == "0" || word == "1") {
      expression e;
      e.value = word == "1";
      return e;
    }
    // X followed only by digits names a step; X alone, or X followed by anything else, falls
    // through to the input names.
    if (word.size() > 1 && word[0] == 'X' && all_digits(word.substr(1))) {
      expression e;
      e.what = expression::kind::step;
      e.index = step_number(word.substr(1));
      return e;
    }
    return input(word, start);
  }

  std::size_t char_length(std::size_t at) const {
    std::size_t n = 1;
    while (at + n < text_.size() && (static_cast<unsigned char>(text_[at + n]) & 0xC0) == 0x80) ++n;
    return n;
  }

  expression input(std::string_view word, std::size_t start) {
    const auto found = std::find(names_.inputs.begin(), names_.inputs.end(), word);
    if (found != names_.inputs.end()) {
      expression e;
      e.what = expression::kind::input;
      e.index = static_cast<int>(found - names_.inputs.begin());
      return e;
    }
    // Outputs and unknown names carry no position, so their column is 0; an all-digit word other
    // than 0 or 1 that is no input is pointed at.
    if (std::find(names_.outputs.begin(), names_.outputs.end(), word) != names_.outputs.end())
      throw fault{std::string_view::npos, quoted(word) + " est une sortie, pas une entree"};
    if (all_digits(word)) throw fault{start, "constante 0 ou 1 attendue"};
    throw fault{std::string_view::npos, "signal inconnu " + quoted(word)};
  }

  expression edge(expression::kind how, bool parenthesised) {
    if (parenthesised) expect('(');
    skip_blanks();
    const std::size_t start = pos_;
    const std::string_view word = name();
    if (word.empty()) throw fault{start, "entree attendue pour le front"};
    expression e = input(word, start);
    if (parenthesised) expect(')');
    // The input's number is kept and only the kind changes, so an edge is refused for the same
    // reasons as an input.
    e.what = how;
    return e;
  }

  // t/X<n>/<duration>: the duration in ms or s, a whole number of milliseconds.
  expression timer(std::size_t start) {
    const char* form = "temporisation attendue: t/X<n>/<duree>ms ou s";
    ++pos_;
    const std::string_view step = name();
    // The step part must be X and digits followed at once by a second slash; any other shape is
    // reported at the t.
    if (step.size() < 2 || step[0] != 'X' || !all_digits(step.substr(1)) || !at_char('/')) throw fault{start, form};
    ++pos_;
    const std::size_t duration_start = pos_;
    const std::string_view duration = name();
    std::size_t digits = 0;
    while (digits < duration.size() && std::isdigit(static_cast<unsigned char>(duration[digits]))) ++digits;
    const std::string_view unit = duration.substr(digits);
    // At most nine digits, and the unit ms or s glued to them, since name reads letters and digits
    // as one word.
    if (digits == 0 || digits > 9 || (unit != "ms" && unit != "s")) throw fault{duration_start, form};
    long milliseconds = std::stol(std::string(duration.substr(0, digits))) * (unit == "s" ? 1000 : 1);
    expression e;
    e.what = expression::kind::timer;
    e.index = step_number(step.substr(1));
    // Rounded up: the condition holds once the step has been active at least that long.
    e.cycles = (milliseconds + cycle_milliseconds - 1) / cycle_milliseconds;
    return e;
  }
};

int column_of(std::string_view text, std::size_t position) {
  if (position == std::string_view::npos) return 0;
  int column = 1;
  for (std::size_t k = 0; k < position && k < text.size(); ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) ++column;
  return column;
}

}  // namespace

std::optional<expression> parse_expression(std::string_view text, const signal_names& names,
                                           expression_error& error) {
  try {
    return parser(text, names).whole();
  } catch (const fault& f) {
    error.column = column_of(text, f.position);
    error.reason = f.reason;
    return std::nullopt;
  }
}

// Pre-order, appending without clearing numbers; a step read twice is listed twice, and a timer's
// step counts as read.
void steps_read(const expression& e, std::vector<int>& numbers) {
  if (e.what == expression::kind::step || e.what == expression::kind::timer) numbers.push_back(e.index);
  for (const expression& operand : e.operands) steps_read(operand, numbers);
}

}  // namespace grafcet
