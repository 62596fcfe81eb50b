/*
 * Extracts facts from program output: the integer after a tag and how often a piece occurs.
 */
#include "printed_text.h"

#include <cctype>
#include <cstdlib>

namespace testsupport {

int number_after(const std::string& text, const std::string& tag) {
  std::size_t at = text.find(tag);
  if (at == std::string::npos) return -1;
  const char* digits = text.c_str() + at + tag.size();
  // The first character, or the one after a minus, must be a digit: "ident_mem=42x" gives 42.
  if (!std::isdigit(static_cast<unsigned char>(digits[digits[0] == '-' ? 1 : 0]))) return -1;
  return static_cast<int>(std::strtol(digits, nullptr, 10));
}

int count_of(const std::string& text, const std::string& piece) {
  int n = 0;
  // Searching on from at + 1 counts overlaps: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

}  // namespace testsupport
