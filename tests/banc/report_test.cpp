// The reports of a batch of runs, read by what reads them: the human report compared
// byte for byte, TAP by prove and perl's own TAP parser, JUnit XML by xmllint and
// junitparser, the timing chart by sigrok and gtkwave.
#include <gtest/gtest.h>

#include "process.h"
#include "report.h"
#include "report_text.h"
#include "temp_folder.h"
#include "vcd_readers.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using banc::check_result;
using banc::scenario_result;
using testsupport::ProcessResult;
using testsupport::read_file;
using testsupport::run_process;
using testsupport::TempFolder;

// Quotes, <, &, an apostrophe, a newline, a control byte, a byte that is no UTF-8 and
// accents: what a controller's stderr or a teacher's file may put in a report.
const std::string kAwkwardDetail =
    "attendu \"TRANSFERT\" avant <ENCOLLAGE> & 'colle'\n"
    "obtenu \x01rien\xff, pi\xc3\xa8" "ce \xc3\xa0 12.345 s (cycle 2469)";
// The same once made valid UTF-8: the stray byte is written out.
const std::string kAwkwardDetailValid =
    "attendu \"TRANSFERT\" avant <ENCOLLAGE> & 'colle'\n"
    "obtenu \x01rien\\xFF, pi\xc3\xa8" "ce \xc3\xa0 12.345 s (cycle 2469)";
// And as XML keeps it: no control byte but newline and tab.
const std::string kAwkwardDetailXml =
    "attendu \"TRANSFERT\" avant <ENCOLLAGE> & 'colle'\n"
    "obtenu \\x01rien\\xFF, pi\xc3\xa8" "ce \xc3\xa0 12.345 s (cycle 2469)";

const std::vector<std::string> kInputs = {"pp", "p2ok", "atu"};
const std::vector<std::string> kOutputs = {"MT", "colle"};

// Builds the lockstep run: one passing check, two failing ones, and eight chart samples. Its 24000
// cycles give the 120.000 s that the JUnit suite and its system-out report.
scenario_result lockstep_run() {
  scenario_result run;
  run.file = "cinq_boites.toml";
  run.name = "cinq bo\xc3\xaetes";
  run.lockstep = true;
  // 24000 cycles of 5 ms each: the 120.000 s of the suite's time and of the 120 s limit in
  // `ended_by`.
  run.cycles = 24000;
  run.ended_by = "limite de 120 s atteinte";
  run.checks = {
      {"compte \" DESTRUCTION\" >= 5", true, ""},
      {"ordre <TRANSFERT, ENCOLLAGE>", false, kAwkwardDetail},
      // A '#' in a TAP description would read as a directive: a TODO failure passes.
      {"jamais contact_boites # TODO", false, "deux boites se touchent a 3.000 s (cycle 600)"},
  };
  // The chart's channels come in this order, inputs then outputs: the sigrok test expects pp,
  // p2ok, atu, MT, colle.
  run.input_names = kInputs;
  run.output_names = kOutputs;
  // Every state held two cycles, the last one past the chart's last time stamp, so
  // that sigrok, which samples up to that stamp, sees each of them.
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> states = {
      {{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}}, {{0, 1, 1}, {0, 0}}};
  // Cycles run from 1 to 8 with time stamps cycle × 5000. The last sample, cycle 8, sits at 40000,
  // the `#40000` the chart test looks for.
  int cycle = 1;
  for (const auto& state : states)
    for (int held = 0; held < 2; ++held, ++cycle)
      run.samples.push_back({cycle, cycle * 5000LL, state.first, state.second});
  return run;
}

// Builds the real-time run. `lockstep` is false, so every report adds its "pas a pas" note. It has
// no samples, and 2000 cycles give 10.000 s, which with the first run makes the 130.000 s of the
// whole JUnit report.
scenario_result real_time_run() {
  scenario_result run;
  run.file = "temps reel.toml";
  run.name = "l'arret & <la reprise>";
  run.lockstep = false;
  run.cycles = 2000;
  run.ended_by = "le controleur s'est arrete (statut 3)";
  run.checks = {
      {"message \"chien de garde\"", true, ""},
      {"controleur termine statut 0", false, "attendu statut 0, obtenu statut 3 a 10.000 s (cycle 2000)"},
  };
  return run;
}

// Two runs with five checks in all: 2 pass and 3 fail, the counts that every report of the batch
// must show.
const std::vector<scenario_result> kBatch = {lockstep_run(), real_time_run()};

// Runs a report writer into memory, so that one helper serves the human, TAP and JUnit writers
// alike.
std::string written(void (*writer)(std::ostream&, const std::vector<scenario_result>&),
                    const std::vector<scenario_result>& results) {
  std::ostringstream out;
  writer(out, results);
  return out.str();
}

// Binary mode writes the report with no newline translation, so the external tools read exactly
// what the writer produced. The path is returned for their command lines.
std::string saved(const TempFolder& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.file(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The Perl and Python readers end every field with a NUL because messages hold newlines. The final
// NUL leaves no empty last field, and empty text gives no fields.
std::vector<std::string> split_at_nul(const std::string& text) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, '\0')) fields.push_back(field);
  return fields;
}

// Both streams of a tool, shown when an expectation about it fails.
std::string said(const ProcessResult& r) { return "stdout:\n" + r.out + "\nstderr:\n" + r.err; }

// A cycle is 5 ms. 2469 cycles are 12345 ms, written "12.345 s", and 0 still gets its three
// decimals.
TEST(SecondsText, ACycleIsFiveMillisecondsWrittenWithThreeDecimals) {
  const struct {
    long cycles;
    const char* text;
  } cases[] = {{0, "0.000 s"}, {1, "0.005 s"}, {200, "1.000 s"}, {2000, "10.000 s"}, {2469, "12.345 s"},
               {24000, "120.000 s"}};
  for (const auto& c : cases) EXPECT_EQ(banc::seconds_text(c.cycles), c.text) << c.cycles << " cycles";
}

// The raw string holds backslash sequences as text. The newline, the control byte and the stray
// 0xFF become `\n`, `\x01` and `\xFF`, while valid accents stay as they are. The real-time run
// gets a `#` note before its checks, and the counts line ends the report.
TEST(HumanReport, EveryCheckStaysOnOneLineWhateverItsTextHolds) {
  const std::string expected = R"-(ok      cinq_boites.toml (cinq boîtes): compte " DESTRUCTION" >= 5
ECHEC   cinq_boites.toml (cinq boîtes): ordre <TRANSFERT, ENCOLLAGE>: attendu "TRANSFERT" avant <ENCOLLAGE> & 'colle'\nobtenu \x01rien\xFF, pièce à 12.345 s (cycle 2469)
ECHEC   cinq_boites.toml (cinq boîtes): jamais contact_boites # TODO: deux boites se touchent a 3.000 s (cycle 600)
# temps reel.toml: le controleur n'a pas demande le pas a pas: temps reel
ok      temps reel.toml (l'arret & <la reprise>): message "chien de garde"
ECHEC   temps reel.toml (l'arret & <la reprise>): controleur termine statut 0: attendu statut 0, obtenu statut 3 a 10.000 s (cycle 2000)
2 passed, 3 failed
)-";
  EXPECT_EQ(written(banc::write_human_report, kBatch), expected);
}

// With no run at all, the counts line is the whole report.
TEST(HumanReport, AnEmptyBatchStillEndsOnItsCounts) {
  EXPECT_EQ(written(banc::write_human_report, {}), "0 passed, 0 failed\n");
}

// prove's summary: how many test points it read, and how many failed.
struct prove_counts {
  // Text between "Tests=" and the next comma, left empty if prove printed no such word.
  std::string tests;
  // Text after "Failed " up to the next space, e.g. "3/5"; left empty when nothing failed.
  std::string failed;
};

// Each count is cut from where its label appears. When a label is missing its field stays empty,
// so the comparison fails and shows prove's output. If no comma follows "Tests=", `find` returns
// npos and `substr` takes the rest of the text.
prove_counts counts_of(const std::string& summary) {
  prove_counts counts;
  const std::size_t tests = summary.find("Tests=");
  if (tests != std::string::npos) counts.tests = summary.substr(tests + 6, summary.find(',', tests) - tests - 6);
  const std::size_t failed = summary.find("Failed ");
  if (failed != std::string::npos)
    counts.failed = summary.substr(failed + 7, summary.find(' ', failed + 7) - failed - 7);
  return counts;
}

TEST(TapReport, ProveCountsEveryCheckAndNoCheckNameTurnsAFailureIntoAPass) {
  TempFolder dir("banc_tap");
  const std::string tap = saved(dir, "batch.tap", written(banc::write_tap, kBatch));
  ProcessResult prove = run_process({"/usr/bin/prove", "--exec", "/bin/cat", tap}, 120);
  EXPECT_EQ(prove.status, 1) << said(prove);
  const prove_counts counts = counts_of(prove.out);
  EXPECT_EQ(counts.tests, "5") << said(prove);
  EXPECT_EQ(counts.failed, "3/5") << said(prove);
  EXPECT_EQ(prove.out.find("Parse errors"), std::string::npos) << said(prove);
}

// Dropping the failing check leaves one passing check, so prove must exit 0 and say PASS.
TEST(TapReport, ProvePassesABatchWhoseChecksAllPassed) {
  scenario_result run = real_time_run();
  run.checks.pop_back();
  TempFolder dir("banc_tap");
  const std::string tap = saved(dir, "passed.tap", written(banc::write_tap, {run}));
  ProcessResult prove = run_process({"/usr/bin/prove", "--exec", "/bin/cat", tap}, 120);
  EXPECT_EQ(prove.status, 0) << said(prove);
  EXPECT_EQ(counts_of(prove.out).tests, "1") << said(prove);
  EXPECT_NE(prove.out.find("Result: PASS"), std::string::npos) << said(prove);
}

// The harness's own parser, as prove uses it: each failure's YAML block read back gives
// its message byte for byte (but the stray byte, written out), and no check is a TODO.
TEST(TapReport, TheHarnessReadsEachFailureMessageBackExactly) {
  // The check has three fields, message, scenario and file, for each failure.
  TempFolder dir("banc_tap");
  const std::string tap = saved(dir, "batch.tap", written(banc::write_tap, kBatch));
  const char* script = R"(
use strict; use TAP::Parser;
open my $f, '<', $ARGV[0] or die "$ARGV[0]: $!"; my $tap = do { local $/; <$f> };
my $p = TAP::Parser->new({ tap => $tap });
while (my $r = $p->next) {
  print "todo\0" if $r->is_test && $r->has_todo;
  print $r->data->{message}, "\0", $r->data->{scenario}, "\0", $r->data->{file}, "\0" if $r->is_yaml;
}
print "error: $_\0" for $p->parse_errors;
)";
  ProcessResult perl = run_process({"/usr/bin/perl", "-e", script, tap}, 120);
  ASSERT_EQ(perl.status, 0) << said(perl);
  // One triple per failing check, in report order. Only the stray byte differs from the raw
  // detail, written out as `\xFF`.
  const std::vector<std::string> expected = {
      kAwkwardDetailValid, "cinq bo\xc3\xaetes", "cinq_boites.toml",
      "deux boites se touchent a 3.000 s (cycle 600)", "cinq bo\xc3\xaetes", "cinq_boites.toml",
      "attendu statut 0, obtenu statut 3 a 10.000 s (cycle 2000)", "l'arret & <la reprise>", "temps reel.toml"};
  EXPECT_EQ(split_at_nul(perl.out), expected) << written(banc::write_tap, kBatch);
}

// Test point 4 is the first check of the second run, numbered across the batch. The note must come
// right before it and must not appear for the lockstep run.
TEST(TapReport, TheRealTimeRunIsNotedAsAComment) {
  const std::string tap = written(banc::write_tap, kBatch);
  EXPECT_NE(tap.find("\n# temps reel.toml: le controleur n'a pas demande le pas a pas: temps reel\nok 4 - "),
            std::string::npos)
      << tap;
  EXPECT_EQ(tap.find("# cinq_boites.toml: le controleur"), std::string::npos) << tap;
}

// Silent `--noout` with status 0 is xmllint's sign of a well-formed file. Empty stderr also rules
// out warnings.
TEST(JunitReport, XmllintFindsItWellFormed) {
  TempFolder dir("banc_junit");
  const std::string xml = saved(dir, "batch.xml", written(banc::write_junit, kBatch));
  ProcessResult lint = run_process({"/usr/bin/xmllint", "--noout", xml}, 120);
  EXPECT_EQ(lint.status, 0) << said(lint) << read_file(xml);
  EXPECT_EQ(lint.err, "") << read_file(xml);
}

// junitparser, the JUnit reader Debian packages: every count and every failure as
// written, the control byte and the stray byte written out.
TEST(JunitReport, AJunitReaderFindsEveryCountAndFailureBack) {
  TempFolder dir("banc_junit");
  const std::string xml = saved(dir, "batch.xml", written(banc::write_junit, kBatch));
  // Flattens the whole report into tagged fields: the report totals, then each suite's counts and
  // time, each case, and each failure's message and text.
  const char* script = R"(
import sys
from junitparser import JUnitXml
report = JUnitXml.fromfile(sys.argv[1])
fields = ["all", report.name, str(report.tests), str(report.failures), "%.3f" % report.time]
for suite in report:
    fields += ["suite", suite.name, str(suite.tests), str(suite.failures), str(suite.errors), str(suite.skipped),
               "%.3f" % suite.time]
    for case in suite:
        fields += ["case", case.classname, case.name, "%.3f" % case.time]
        for result in case.result:
            fields += [type(result).__name__, result.message, result.text]
sys.stdout.buffer.write("".join(f + "\0" for f in fields).encode())
)";
  ProcessResult reader = run_process({"/usr/bin/python3", "-c", script, xml}, 120);
  ASSERT_EQ(reader.status, 0) << said(reader) << read_file(xml);
  const std::string timing_detail = "deux boites se touchent a 3.000 s (cycle 600)";
  const std::string status_detail = "attendu statut 0, obtenu statut 3 a 10.000 s (cycle 2000)";
  // The report is named "banc". Suites are named after scenarios, with times from their cycles
  // (120 + 10 = 130 in all). Each case's classname is its file, and each failure carries its
  // detail as both message and text, with the control byte written out too.
  const std::vector<std::string> expected = {
      "all", "banc", "5", "3", "130.000",
      "suite", "cinq bo\xc3\xaetes", "3", "2", "0", "0", "120.000",
      "case", "cinq_boites.toml", "compte \" DESTRUCTION\" >= 5", "0.000",
      "case", "cinq_boites.toml", "ordre <TRANSFERT, ENCOLLAGE>", "0.000",
      "Failure", kAwkwardDetailXml, kAwkwardDetailXml,
      "case", "cinq_boites.toml", "jamais contact_boites # TODO", "0.000",
      "Failure", timing_detail, timing_detail,
      "suite", "l'arret & <la reprise>", "2", "1", "0", "0", "10.000",
      "case", "temps reel.toml", "message \"chien de garde\"", "0.000",
      "case", "temps reel.toml", "controleur termine statut 0", "0.000",
      "Failure", status_detail, status_detail};
  EXPECT_EQ(split_at_nul(reader.out), expected) << read_file(xml);
}

// Bytes that are no valid UTF-8, or characters that XML 1.0 refuses: each is written
// out, and the report stays well-formed.
TEST(JunitReport, BytesThatAreNoUtf8OrNoXmlCharacterLeaveItWellFormed) {
  // Each case pairs raw bytes with their expected written-out form. Every byte of an invalid
  // sequence becomes `\xHH` in uppercase hex, while a valid two- or four-byte letter is kept.
  const struct {
    const char* what;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"lone continuation byte", "a\x80z", "a\\x80z"},
      {"overlong slash", "a\xc0\xafz", "a\\xC0\\xAFz"},
      {"overlong three bytes", "a\xe0\x80\xafz", "a\\xE0\\x80\\xAFz"},
      {"surrogate", "a\xed\xa0\x80z", "a\\xED\\xA0\\x80z"},
      {"noncharacter U+FFFE", "a\xef\xbf\xbez", "a\\xEF\\xBF\\xBEz"},
      {"past U+10FFFF", "a\xf4\x90\x80\x80z", "a\\xF4\\x90\\x80\\x80z"},
      {"cut at the end", "a\xe2\x82", "a\\xE2\\x82"},
      {"nul byte", std::string("a\0z", 3), "a\\x00z"},
      {"escape byte", "a\x1b[31mz", "a\\x1B[31mz"},
      {"four-byte letter kept", "a\xf0\x9d\x84\x9ez", "a\xf0\x9d\x84\x9ez"},
      {"two-byte letter kept", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  // The lockstep run is reused only for its suite; its checks are replaced by the byte cases.
  scenario_result run = lockstep_run();
  run.checks.clear();
  for (const auto& c : cases) {
    // Each case is tried twice, once as a failure detail and once as a check name, so both places
    // in the XML must stay well formed.
    run.checks.push_back({c.what, false, c.bytes});
    run.checks.push_back({c.bytes, false, c.what});
    // `one_line` is checked directly as well. E.g. the overlong "\xc0\xaf" turns both its bytes
    // into text: `\xC0\xAF`.
    EXPECT_EQ(banc::one_line(c.bytes), c.shown) << c.what;
  }
  TempFolder dir("banc_junit");
  const std::string xml = saved(dir, "bytes.xml", written(banc::write_junit, {run}));
  ProcessResult lint = run_process({"/usr/bin/xmllint", "--noout", xml}, 120);
  EXPECT_EQ(lint.status, 0) << said(lint);
  EXPECT_EQ(lint.err, "");
}

TEST(JunitReport, EachSuiteSaysHowItsRunEndedAndWhetherItRanInRealTime) {
  TempFolder dir("banc_junit");
  const std::string xml = saved(dir, "batch.xml", written(banc::write_junit, kBatch));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "fin: limite de 120 s atteinte (24000 cycles, 120.000 s)\n"},
      {"2", "temps reel.toml: le controleur n'a pas demande le pas a pas: temps reel\n"
            "fin: le controleur s'est arrete (statut 3) (2000 cycles, 10.000 s)\n"}};
  for (const auto& [suite, out] : cases) {
    // XPath `string()` gives the text of the n-th suite's system-out, counted from 1.
    const std::string xpath = "string(/testsuites/testsuite[" + suite + "]/system-out)";
    ProcessResult query = run_process({"/usr/bin/xmllint", "--xpath", xpath, xml}, 120);
    EXPECT_EQ(query.status, 0) << said(query);
    // Each suite says "fin: <ended_by> (<cycles> cycles, <seconds>)", and the real-time suite has
    // its note on the line before.
    EXPECT_EQ(query.out, out + "\n") << "testsuite " << suite;  // xmllint ends what it prints with a newline
  }
}

TEST(Chart, SigrokAndGtkwaveReadEveryCycleOfTheRun) {
  TempFolder dir("banc_chart");
  const scenario_result run = lockstep_run();
  const std::string path = dir.file("cinq_boites.vcd");
  std::string error;
  ASSERT_TRUE(banc::write_chart(run, path, error)) << error;

  // gtkwave must read back one record for each sample cycle, 1 to 8, in order.
  gtkwave_reading gtkwave = read_with_gtkwave(path);
  EXPECT_EQ(gtkwave.status, 0) << gtkwave.said;
  EXPECT_EQ(gtkwave.round_trip.error, "");
  std::vector<long long> cycles;
  for (const auto& sample : run.samples) cycles.push_back(sample.cycle);
  EXPECT_EQ(recorded_cycles(gtkwave.round_trip), cycles) << read_file(path);

  sigrok_reading sigrok = read_with_sigrok(path);
  EXPECT_EQ(sigrok.status, 0) << sigrok.said;
  EXPECT_EQ(sigrok.said, "");
  // Channels are the inputs followed by the outputs, as given in the run.
  EXPECT_EQ(sigrok.channels, (std::vector<std::string>{"pp", "p2ok", "atu", "MT", "colle"}));
  // Each state joins its inputs then its outputs: inputs {1,0,0} with outputs {1,0} give "10010".
  EXPECT_EQ(sigrok.states, (std::vector<std::string>{"00000", "10010", "11011", "01100"})) << read_file(path);
}

// A run in simulated time has no day of its own: its chart is the same, byte for byte,
// each time it is written.
TEST(Chart, TheChartOfOneRunIsTheSameEachTime) {
  TempFolder dir("banc_chart");
  const scenario_result run = lockstep_run();
  std::string error;
  ASSERT_TRUE(banc::write_chart(run, dir.file("a.vcd"), error)) << error;
  ASSERT_TRUE(banc::write_chart(run, dir.file("b.vcd"), error)) << error;
  const std::string first = read_file(dir.file("a.vcd"));
  // Cycle 8 × 5000 = 40000, the chart's last time stamp.
  EXPECT_NE(first.find("#40000\n"), std::string::npos) << first;
  // `$date` holds fixed text instead of the time of writing, which lets two writes of the same run
  // match byte for byte.
  EXPECT_NE(first.find("$date\n  temps simule, 5 ms par cycle\n$end\n"), std::string::npos) << first;
  EXPECT_EQ(first, read_file(dir.file("b.vcd")));
}

TEST(Chart, AChartThatCannotBeWrittenSaysWhere) {
  TempFolder dir("banc_chart");
  // The folder "absent" is never created, so the file cannot be opened.
  const std::string path = dir.file("absent/cinq_boites.vcd");
  std::string error;
  EXPECT_FALSE(banc::write_chart(lockstep_run(), path, error));
  // The error must name the path that failed.
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
