// Reading what a program printed: a number it reported, how often a line came.
#pragma once

#include <string>

namespace testsupport {

// The decimal number right after the first `tag` in `text`; -1 when there is none.
int number_after(const std::string& text, const std::string& tag);

// How many times `piece` occurs in `text`, overlapping occurrences included.
int count_of(const std::string& text, const std::string& piece);

}  // namespace testsupport
