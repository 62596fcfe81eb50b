#include "formspp.h"

#include <FL/fl_ask.H>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <class Number>
std::string printed(const char* format, Number value) {
  const int length = std::snprintf(nullptr, 0, format, value);
  std::string text(static_cast<std::string::size_type>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, value);
  text.resize(static_cast<std::string::size_type>(length));
  return text;
}

// The confirmed text, or nullptr when the user cancelled.
const char* ask(const char* prompt, const std::string& default_text) {
  return fl_input("%s", default_text.c_str(), prompt);
}

}  // namespace

// A confirmed text that does not begin with a number gives back the default, as a cancel does.

int fl_show_int(const char* prompt, int default_value) {
  const char* confirmed = ask(prompt, printed("%d", default_value));
  if (!confirmed) return default_value;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(confirmed, &end, 10);
  if (end == confirmed) return default_value;
  // Out of range texts give the nearest int rather than an undefined value.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double fl_show_double(const char* prompt, double default_value) {
  const char* confirmed = ask(prompt, printed("%lf", default_value));
  if (!confirmed) return default_value;
  char* end = nullptr;
  const double value = std::strtod(confirmed, &end);
  return end == confirmed ? default_value : value;
}

double fl_show_double(const std::string& prompt, double default_value) {
  return fl_show_double(prompt.c_str(), default_value);
}
