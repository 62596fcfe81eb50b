// JUnit XML, as CI servers show test results: one testsuite per scenario file, one
// testcase per check. Times are simulated seconds; nothing in it depends on the day,
// the machine or the process.
#include "report.h"
#include "report_text.h"

namespace banc {

namespace {

// XML 1.0 takes no control byte but tab, newline and carriage return, not even as a
// character reference: the others are written as "\xHH" text. In an attribute a
// newline or a tab would be read back as a space, so they go as references there.
std::string xml_text(const std::string& text, bool attribute) {
  std::string out;
  for (char c : valid_utf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      default: {
        const std::string escape = control_escape(c);
        out += escape.empty() ? std::string(1, c) : escape;
      }
    }
  }
  return out;
}

std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + xml_text(value, true) + "\"";
}

// "12.345": the seconds of `cycles` without their unit.
std::string seconds(long cycles) {
  const std::string text = seconds_text(cycles);
  return text.substr(0, text.size() - 2);
}

long failures(const scenario_result& result) {
  long count = 0;
  for (const check_result& check : result.checks) count += check.passed ? 0 : 1;
  return count;
}

// A check takes no time of its own: it watches the whole run, whose time is the
// testsuite's. Zero keeps a reader that adds up its testcases from counting a run
// once per check.
void write_testcase(std::ostream& out, const scenario_result& result, const check_result& check) {
  out << "    <testcase" << attribute("classname", result.file) << attribute("name", check.name)
      << attribute("time", "0.000");
  if (check.passed) {
    out << "/>\n";
    return;
  }
  out << ">\n      <failure" << attribute("message", check.detail) << ">" << xml_text(check.detail, false)
      << "</failure>\n    </testcase>\n";
}

void write_testsuite(std::ostream& out, const scenario_result& result) {
  out << "  <testsuite" << attribute("name", result.name) << attribute("tests", std::to_string(result.checks.size()))
      << attribute("failures", std::to_string(failures(result))) << attribute("errors", "0")
      << attribute("skipped", "0") << attribute("time", seconds(result.cycles)) << ">\n";
  for (const check_result& check : result.checks) write_testcase(out, result, check);
  std::string said = "fin: " + result.ended_by + " (" + std::to_string(result.cycles) + " cycles, " +
                     seconds_text(result.cycles) + ")\n";
  if (result.real_time()) said = real_time_note(result) + "\n" + said;
  out << "    <system-out>" << xml_text(said, false) << "</system-out>\n";
  out << "  </testsuite>\n";
}

}  // namespace

void write_junit(std::ostream& out, const std::vector<scenario_result>& results) {
  std::size_t tests = 0;
  long failed = 0, cycles = 0;
  for (const scenario_result& result : results) {
    tests += result.checks.size();
    failed += failures(result);
    cycles += result.cycles;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<testsuites" << attribute("name", "banc") << attribute("tests", std::to_string(tests))
      << attribute("failures", std::to_string(failed)) << attribute("errors", "0") << attribute("skipped", "0")
      << attribute("time", seconds(cycles)) << ">\n";
  for (const scenario_result& result : results) write_testsuite(out, result);
  out << "</testsuites>\n";
}

}  // namespace banc
