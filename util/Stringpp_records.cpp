// Records and tokens: cutting a text at separators, one piece per call. The
// result is always built before `rest` is written, so a caller may pass the same
// string as s and as rest to walk through it.
#include "Stringpp.h"
#include "Stringpp_bytes.h"

namespace {

// The text before position `at` becomes the record, the text after it the rest;
// without `at` the whole text is the record.
std::string split_at(const std::string& s, std::size_t at, std::string& rest) {
  if (at == std::string::npos) {
    std::string record = s;
    rest.clear();
    return record;
  }
  std::string record = s.substr(0, at);
  rest = s.substr(at + 1);
  return record;
}

}  // namespace

std::string next_record(const std::string& s, char sep, std::string& rest) {
  return split_at(s, s.find(sep), rest);
}

// A null or empty separator set holds no separator: the whole text is the record.
std::string next_record(const std::string& s, char* seps, std::string& rest, char& found) {
  const std::size_t at =
      (seps == nullptr || *seps == '\0') ? std::string::npos : s.find_first_of(seps);
  found = at == std::string::npos ? ' ' : s[at];
  return split_at(s, at, rest);
}

std::string last_record(const std::string& s, char sep, std::string& rest) {
  return split_at(s, s.rfind(sep), rest);
}

// A null rest is taken as a caller that wants the token alone.
std::string next_Stringtoken(std::string s, char sep, std::string* rest) {
  std::string ignored;
  std::string& after = rest != nullptr ? *rest : ignored;
  if (s.empty()) {
    after.clear();
    return "";
  }
  // The last character is never skipped, so a text of separators gives one of them.
  std::size_t start = 0;
  while (start + 1 < s.size() && s[start] == sep) ++start;
  std::size_t end = start + 1;
  if (stringpp_detail::is_word_char(s[start]))
    while (end < s.size() && s[end] != sep && stringpp_detail::is_word_char(s[end])) ++end;
  after = s.substr(end);
  return s.substr(start, end - start);
}
