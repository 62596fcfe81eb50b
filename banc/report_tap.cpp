// TAP version 13, as prove and the CI harnesses read it: one test point per check, and
// on failure a YAML block that says why.
#include "report.h"
#include "report_text.h"

namespace banc {

namespace {

// A '#' in a description opens a directive: a check named "... # TODO" would turn its
// failure into a pass. Escaped, it stays text.
std::string tap_description(const std::string& text) {
  std::string out;
  for (char c : one_line(text)) {
    if (c == '#' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A YAML double-quoted scalar: the harness's YAML reader takes no other quoting over
// text that may hold a colon, a quote or a newline.
std::string yaml_quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : valid_utf8(text)) {
    const std::string escape = control_escape(c);
    if (c == '"' || c == '\\') out += '\\';
    out += escape.empty() ? std::string(1, c) : escape;
  }
  return out + "\"";
}

void write_diagnostic(std::ostream& out, const scenario_result& result, const check_result& check) {
  out << "  ---\n";
  out << "  message: " << yaml_quoted(check.detail) << '\n';
  out << "  scenario: " << yaml_quoted(result.name) << '\n';
  out << "  file: " << yaml_quoted(result.file) << '\n';
  out << "  ended_by: " << yaml_quoted(result.ended_by) << '\n';
  out << "  ...\n";
}

}  // namespace

void write_tap(std::ostream& out, const std::vector<scenario_result>& results) {
  std::size_t planned = 0;
  for (const scenario_result& result : results) planned += result.checks.size();
  out << "TAP version 13\n1.." << planned << '\n';
  std::size_t number = 0;
  for (const scenario_result& result : results) {
    if (result.real_time()) out << "# " << real_time_note(result) << '\n';
    for (const check_result& check : result.checks) {
      ++number;
      out << (check.passed ? "ok " : "not ok ") << number << " - "
          << tap_description(scenario_label(result) + ": " + check.name) << '\n';
      if (!check.passed) write_diagnostic(out, result, check);
    }
  }
  out << "# " << counts_line(results) << '\n';
}

}  // namespace banc
