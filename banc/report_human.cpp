// The report a teacher reads on the terminal: one line per check.
#include "report.h"
#include "report_text.h"

namespace banc {

// Each check prints on one line: "ok" for a pass, or "ECHEC" followed by its detail. A scenario
// run in real time gets its note first, as a '#' line, and the counts line closes the report.
void write_human_report(std::ostream& out, const std::vector<scenario_result>& results) {
  for (const scenario_result& result : results) {
    if (result.real_time()) out << "# " << real_time_note(result) << '\n';
    const std::string label = scenario_label(result);
    for (const check_result& check : result.checks) {
      if (check.passed) {
        out << "ok      " << label << ": " << one_line(check.name) << '\n';
        continue;
      }
      out << "ECHEC   " << label << ": " << one_line(check.name);
      if (!check.detail.empty()) out << ": " << one_line(check.detail);
      out << '\n';
    }
  }
  out << counts_line(results) << '\n';
}

}  // namespace banc
