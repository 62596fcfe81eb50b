// The keys of one table of a scenario file, read by name. A teacher's typing mistake
// must stop the run before it starts, at its line: a key the table does not know, a
// value of the wrong type or out of range, a key that does not go with the others.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace banc {

// Why a file is refused and at which line. Thrown by the readers of a file's tables and
// caught once, where the file is read, to become "file:line: reason".
struct refusal {
  int line = 0;
  std::string reason;
};

// The longest time a file may give, about eleven days of line time: every time of a
// scenario then counts its cycles (200 million at most) in an int.
constexpr double longest_seconds = 1e6;

// "temps" with its quotes, as every reason names a key.
std::string quoted(std::string_view text);

class table_fields {
 public:
  // Refuses the first key, in the file's order, that is not among `known`.
  table_fields(const toml::table& table, std::initializer_list<std::string_view> known);

  // The line of the table's header (of the file's first line for the top level).
  int line() const { return line_; }
  bool has(std::string_view key) const { return table_->contains(key); }
  int line_of(std::string_view key) const;

  // Each reader marks its key as read and gives nothing when the key is absent.
  std::optional<std::string> text(std::string_view key);
  // A text that must not be empty.
  std::optional<std::string> name(std::string_view key);
  // An integer or a float, finite.
  std::optional<double> number(std::string_view key);
  // A number of seconds: a number from 0 to longest_seconds.
  std::optional<double> seconds(std::string_view key);
  // A length of time: a number above 0, to longest_seconds.
  std::optional<double> length(std::string_view key);
  std::optional<int64_t> integer(std::string_view key);
  // An integer from `least` to `most`.
  std::optional<int> whole(std::string_view key, int least, int most);
  const toml::array* array(std::string_view key);

  // Which of `keys` the table has: none, or one; two together are refused at the line
  // of the later one.
  std::optional<std::string_view> one_of(std::initializer_list<std::string_view> keys) const;
  // Like one_of, but one is required: refuses "ni "a" ni "b"" at the table's line.
  std::string_view exactly_one_of(std::initializer_list<std::string_view> keys) const;

  // Refuses ""key" manquant" at the table's line when the table lacks `key`.
  void require(std::string_view key) const;
  // Refuses `key`, when the table has it, with `reason`.
  void refuse_if_present(std::string_view key, const std::string& reason) const;
  // Refuses the first key, in the file's order, that nothing read: it does not go with
  // `form`, the key that chose what the table is.
  void refuse_unread(std::string_view form) const;

 private:
  [[noreturn]] void refuse(std::string_view key, const std::string& reason) const;
  std::optional<double> within_longest(std::string_view key, std::optional<double> value) const;
  const toml::node* take(std::string_view key);

  const toml::table* table_;
  int line_;
  std::set<std::string, std::less<>> read_;
};

}  // namespace banc
