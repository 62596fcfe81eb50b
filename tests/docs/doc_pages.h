// The README and the pages of docs/ as the tests read them: their blocks of commands,
// their tables, their links.
#pragma once

#include <string>
#include <vector>

namespace docs {

// The README first, then the pages of docs/ in name order; paths relative to the
// project's folder.
std::vector<std::string> pages();
std::string page_text(const std::string& page);

// A fenced block of commands (```sh) and the name given by the `<!-- run: <name> -->`
// line just above it; empty when it has none.
struct CommandBlock {
  std::string page;
  std::string name;
  std::string text;  // its lines, without the list indentation, each ending in '\n'
};
std::vector<CommandBlock> command_blocks();
// The block of that name; adds a failure and returns an empty text when the pages do
// not hold exactly one.
CommandBlock command_block(const std::string& name);
// The fenced block under the `<!-- output: <name> -->` line: what the block of commands
// of that name prints, each line ending in '\n'. Adds a failure and returns an empty
// text when the pages do not hold exactly one.
std::string output_block(const std::string& name);
// Its lines that are commands: comments and blank lines left out, a trailing comment cut.
std::vector<std::string> command_lines(const CommandBlock& block);

// The cells of every table row of a page (header and rule rows included), trimmed.
std::vector<std::vector<std::string>> table_rows(const std::string& page);

// The target of every relative link of a page, as written ("page.md#anchor").
std::vector<std::string> relative_links(const std::string& page);
// The anchors of a page's headings, as the forges make them: lower case, punctuation
// dropped, blanks turned into '-'.
std::vector<std::string> heading_anchors(const std::string& page);

}  // namespace docs
