// The pages checked against what they describe: the signal table against the
// simulator's, the block's layout against the header, the build options against a fresh
// configuration, the links against the pages, and every block of commands against the
// list of those the tests run.
#include <gtest/gtest.h>

#include "doc_pages.h"
#include "doc_runs.h"
#include "process.h"
#include "shared_block.h"
#include "signals.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessResult;
using testsupport::run_process;

// The blocks that the tests run: the README's and the build's here and in
// docs_commands_test, the installed kit's in controllers_install_test, the Debian
// package's in scripts/package_check.
const std::set<std::string> kRunBlocks{
    "the-two-commands",  "five-minutes-automate", "five-minutes-chart", "chaine-help",
    "chaine-manuel",     "install-kit",           "prefix-environment", "examples-pkg-config",
    "examples-cmake",    "automate-and-chart",    "objets-demo",        "build-packages",
    "build-manual",      "teacher-faults",        "banc-automate",      "banc-noter",
    "passerelle-start",  "passerelle-mbpoll",     "grafcet-verifie",    "chaine-grafcet",
    "banc-grafcet",      "package-build",         "package-install",    "package-remove"};

TEST(DocsPages, EveryBlockOfCommandsIsNamedAndRunByATest) {
  std::multiset<std::string> named;
  for (const docs::CommandBlock& block : docs::command_blocks()) {
    EXPECT_NE(block.name, "") << "a block of " << block.page << " has no <!-- run: <name> --> line:\n" << block.text;
    EXPECT_EQ(kRunBlocks.count(block.name), 1u) << "no test runs the block \"" << block.name << "\" of " << block.page;
    named.insert(block.name);
  }
  for (const std::string& name : kRunBlocks) EXPECT_EQ(named.count(name), 1u) << "block \"" << name << "\"";
}

TEST(DocsPages, EveryRelativeLinkLeadsToAPageAndItsHeading) {
  for (const std::string& page : docs::pages()) {
    const std::filesystem::path folder = std::filesystem::path(page).parent_path();
    for (const std::string& link : docs::relative_links(page)) {
      const std::string file = link.substr(0, link.find('#'));
      const std::string target = file.empty() ? page : (folder / file).lexically_normal().string();
      ASSERT_TRUE(std::filesystem::exists(std::string(SOURCE_DIR) + "/" + target)) << page << ": " << link;
      if (link.find('#') == std::string::npos) continue;
      const std::vector<std::string> anchors = docs::heading_anchors(target);
      EXPECT_NE(std::find(anchors.begin(), anchors.end(), link.substr(link.find('#') + 1)), anchors.end())
          << page << ": " << link;
    }
  }
}

// The rows "| input 3 | `b2s` | ..." of the signal table, in the page's order.
TEST(DocsPages, SignalTableIsTheSimulatorsInBlockOrder) {
  const std::regex signal_cell(R"((input|output) (\d+))");
  std::vector<std::vector<std::string>> rows;
  for (const auto& cells : docs::table_rows("docs/writing-a-controller.md"))
    if (cells.size() == 5 && std::regex_match(cells[0], signal_cell)) rows.push_back(cells);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(signal_count));
  for (int i = 0; i < signal_count; ++i) {
    const bool input = i < input_count;
    const std::string index = std::to_string(input ? i : i - input_count);
    EXPECT_EQ(rows[i][0], (input ? "input " : "output ") + index) << "row " << i;
    EXPECT_EQ(rows[i][1], "`" + std::string(table_signaux[i]) + "`") << "row " << i;
    EXPECT_EQ(rows[i][2], input ? "input" : "output") << "row " << i;
  }
}

// A field that lives in a spare slot of the block, found by its accessor.
template <typename Field>
std::vector<std::string> slot_row(ioshare::SharedBlock& block, Field* field, const char* name) {
  const auto offset = reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&block);
  return {std::to_string(offset), std::to_string(sizeof(Field)), std::string("`") + name + "`"};
}

// The rows "| offset | bytes | `field` | ... |" of the layout table, in the order of
// their offsets.
TEST(DocsPages, BlockLayoutTableIsTheHeaders) {
  using ioshare::SharedBlock;
  SharedBlock block{};
#define FIELD(f) {std::to_string(offsetof(SharedBlock, f)), std::to_string(sizeof(SharedBlock::f)), "`" #f "`"}
  const std::vector<std::vector<std::string>> fields{
      FIELD(input_clock),
      FIELD(output_clock),
      FIELD(lock),
      FIELD(lock_waiters),
      FIELD(lock_owner),
      FIELD(cycle_waiters),
      FIELD(input_count),
      FIELD(output_count),
      FIELD(input_values),
      slot_row(block, ioshare::lock_take_count(block), "lock_take_count"),
      FIELD(output_values),
      slot_row(block, &ioshare::answered_cycle(block), "answered_cycle"),
      FIELD(input_names),
      FIELD(output_names),
      slot_row(block, ioshare::lockstep_byte(block), "lockstep")};
#undef FIELD
  std::vector<std::vector<std::string>> documented;
  for (const auto& cells : docs::table_rows("docs/shared-block.md"))
    if (cells.size() == 4 && std::regex_match(cells[0], std::regex("[0-9]+")))
      documented.push_back({cells[0], cells[1], cells[2]});
  EXPECT_EQ(documented, fields);
}

// apt-get only simulates: the names must be those of packages Debian knows.
TEST(DocsBuild, PackagesAreKnownToApt) {
  const std::vector<std::string> lines = docs::command_lines(docs::command_block("build-packages"));
  ASSERT_EQ(lines.size(), 1u);
  const std::string prefix = "sudo apt-get install ";
  ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
  ProcessResult r = run_process({"/bin/sh", "-c", "apt-get --simulate install " + lines[0].substr(prefix.size())}, 120);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The manual build's commands in a fresh folder: the configuration for real, its options
// compared with the table; the build of the controllers' library only (a whole build
// takes minutes).
TEST(DocsBuild, ManualBuildConfiguresWithTheDocumentedOptionsAndDefaults) {
  docs::Session session;
  docs::CommandBlock block = docs::command_block("build-manual");
  const std::vector<std::string> lines = docs::command_lines(block);
  ASSERT_EQ(lines.size(), 2u) << block.text;
  const std::string folder = session.home + "/build";
  auto in_folder = [&](std::string line) { return std::regex_replace(line, std::regex(R"(\bbuild/mine\b)"), folder); };
  ProcessResult configured = session.run({block.page, block.name, in_folder(lines[0]) + "\n"});
  ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
  EXPECT_EQ(configured.err.find("not used by the project"), std::string::npos) << configured.err;
  ProcessResult built = session.run({block.page, block.name, in_folder(lines[1]) + " --target ioshare_shared\n"});
  EXPECT_EQ(built.status, 0) << built.out << built.err;

  std::map<std::string, std::string> expected;
  for (const auto& cells : docs::table_rows("docs/building.md"))
    if (cells.size() == 3 && std::regex_match(cells[0], std::regex("`[A-Za-z0-9_]+`")))
      expected[cells[0].substr(1, cells[0].size() - 2)] = cells[1] == "(empty)" ? "" : cells[1].substr(1, cells[1].size() - 2);
  const std::regex given(R"(-D([A-Za-z0-9_]+)=(\S*))");
  for (auto it = std::sregex_iterator(lines[0].begin(), lines[0].end(), given); it != std::sregex_iterator(); ++it)
    expected[(*it)[1]] = (*it)[2];
  ProcessResult cache = run_process({CMAKE_COMMAND, "-N", "-L", folder}, 60);
  std::map<std::string, std::string> actual;
  const std::regex entry(R"(^([A-Za-z0-9_]+):[A-Z]+=(.*)$)");
  std::istringstream in(cache.out);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    // Where the packages were found is the machine's, not an option.
    if (std::regex_match(line, m, entry) && !std::regex_match(std::string(m[1]), std::regex("(?!IOSHARE_).*_DIR|FLTK_.*")))
      actual[m[1]] = m[2];
  }
  EXPECT_EQ(actual, expected) << cache.out;
}

}  // namespace
