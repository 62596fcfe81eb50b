/*
 * Reads the README and the pages of docs/ from SOURCE_DIR and pulls out what the tests compare
 * with the program: named shell blocks, output blocks, table cells, relative link targets and
 * heading anchors. Every public function rereads the pages from disk through page_text, so each
 * call sees the files as they are now. The block scanners share fenced_text, which leaves the
 * caller's index on the closing fence so the scan resumes just after the block. The lookups by
 * name report through ADD_FAILURE and return empty text, so the calling test goes on and can
 * report more.
 */
#include "doc_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace docs {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only spaces and tabs are stripped; a line of blanks alone gives "".
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A line of spaces only counts as its whole length, so the min in fenced_text never cuts into
// text.
std::size_t indentation(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '); }

// The lines of the fenced block that opens at lines[i], without its indentation, each
// ending in '\n'; i is left on its closing fence.
std::string fenced_text(const std::vector<std::string>& lines, std::size_t& i) {
  // With a fence at 3 spaces, a line "     ls" inside the block becomes "  ls"; a line indented
  // less keeps its text from its first non-space. An unclosed fence runs to the page's end.
  const std::size_t indent = indentation(lines[i]);
  std::string text;
  for (++i; i < lines.size() && trimmed(lines[i]) != "```"; ++i)
    text += lines[i].substr(std::min(indent, indentation(lines[i]))) + "\n";
  return text;
}

}  // namespace

std::vector<std::string> pages() {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/docs"))
    if (entry.path().extension() == ".md") found.push_back("docs/" + entry.path().filename().string());
  std::sort(found.begin(), found.end());
  // The README goes in after the sort so it comes first whatever the file names.
  found.insert(found.begin(), "README.md");
  return found;
}

std::string page_text(const std::string& page) {
  // A page that cannot be opened reads as empty text.
  std::ifstream in(std::string(SOURCE_DIR) + "/" + page);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<CommandBlock> command_blocks() {
  const std::regex run_mark(R"(^\s*<!-- run: ([a-z0-9-]+) -->\s*$)");
  std::vector<CommandBlock> blocks;
  for (const std::string& page : pages()) {
    const std::vector<std::string> lines = lines_of(page_text(page));
    std::string name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::smatch m;
      if (std::regex_match(lines[i], m, run_mark)) {
        name = m[1];
        continue;
      }
      const std::string line = trimmed(lines[i]);
      // A blank line between the run mark and its fence keeps the name; any other line drops it.
      if (line.rfind("```", 0) != 0) {
        if (!line.empty()) name.clear();
        continue;
      }
      // Every fenced block is skipped whole, so a mark written inside one is never read; only
      // ```sh blocks are kept, and the name never carries past a block.
      const std::string text = fenced_text(lines, i);
      if (line == "```sh") blocks.push_back({page, name, text});
      name.clear();
    }
  }
  return blocks;
}

CommandBlock command_block(const std::string& name) {
  std::vector<CommandBlock> named;
  for (const CommandBlock& block : command_blocks())
    if (block.name == name) named.push_back(block);
  // Both no block and two blocks of that name fail.
  if (named.size() != 1) {
    ADD_FAILURE() << named.size() << " blocks named \"" << name << "\" in the pages";
    return {"", name, ""};
  }
  return named.front();
}

std::string output_block(const std::string& name) {
  const std::regex output_mark(R"(^\s*<!-- output: ([a-z0-9-]+) -->\s*$)");
  std::vector<std::string> found;
  for (const std::string& page : pages()) {
    const std::vector<std::string> lines = lines_of(page_text(page));
    // The bound keeps lines[++i] in range; the fence must be the very next line after the mark.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      std::smatch m;
      if (!std::regex_match(lines[i], m, output_mark) || m[1] != name) continue;
      if (trimmed(lines[++i]).rfind("```", 0) == 0) found.push_back(fenced_text(lines, i));
      else ADD_FAILURE() << page << ": no fenced block under <!-- output: " << name << " -->";
    }
  }
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " outputs named \"" << name << "\" in the pages";
    return "";
  }
  return found.front();
}

std::vector<std::string> command_lines(const CommandBlock& block) {
  std::vector<std::string> commands;
  for (const std::string& line : lines_of(block.text)) {
    // Only two spaces then '#' start a trailing comment: "scripts/run  # opens" gives
    // "scripts/run", while "a#b" stays whole.
    const std::string command = trimmed(line.substr(0, line.find("  #")));
    if (!command.empty() && command[0] != '#') commands.push_back(command);
  }
  return commands;
}

std::vector<std::vector<std::string>> table_rows(const std::string& page) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines_of(page_text(page))) {
    // Only lines that begin and end with '|' are rows; "| a | `b` |" gives {"a", "`b`"}.
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') continue;
    std::vector<std::string> cells;
    std::istringstream in(line.substr(1, line.size() - 2));
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(trimmed(cell));
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> relative_links(const std::string& page) {
  const std::string text = page_text(page);
  // The target runs from "](" to the first ')' or blank; targets holding "://" are dropped as
  // absolute.
  const std::regex link(R"(\]\(([^)\s]+)\))");
  std::vector<std::string> targets;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
    const std::string target = (*it)[1];
    if (target.find("://") == std::string::npos) targets.push_back(target);
  }
  return targets;
}

std::vector<std::string> heading_anchors(const std::string& page) {
  std::vector<std::string> anchors;
  bool in_code = false;
  for (const std::string& line : lines_of(page_text(page))) {
    // A fence flips in_code, so shell comments inside blocks are not taken for headings.
    if (trimmed(line).rfind("```", 0) == 0) in_code = !in_code;
    if (in_code || line.rfind("#", 0) != 0) continue;
    std::string anchor;
    // "## The log" gives "the-log"; "## Build & run" gives "build--run", the '&' dropped between
    // two blanks.
    for (char c : trimmed(line.substr(line.find_first_not_of('#')))) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (std::isalnum(u) || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(u));
      else if (c == ' ') anchor += '-';
    }
    anchors.push_back(anchor);
  }
  return anchors;
}

}  // namespace docs
