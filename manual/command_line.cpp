#include "command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Read as the C library's atoi reads it: leading digits, anything else 0. A number
// beyond an int is taken as 0 as well, rather than cut down to the identifier of
// some unrelated segment.
int read_ident(const char* text) {
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

}  // namespace

manuel_request read_command_line(int argc, char** argv) {
  if (argc < 2) return {manuel_request::action::usage_error, 0};
  if (std::strcmp(argv[1], "-h") == 0) return {manuel_request::action::help, 0};
  if (std::strcmp(argv[1], "-automemlink") == 0 && argc >= 3)
    return {manuel_request::action::attach, read_ident(argv[2])};
  return {manuel_request::action::usage_error, 0};
}

void print_help(std::ostream& out) {
  out << "\n"
         "        manuel: controle manuel du ZR4\n"
         "\n"
         "   syntaxe:\n"
         "\n"
         "         manuel -automemlink <ident_mem>\n"
         "\n"
         "         OU manuel -h\n"
         "\n";
}

void print_usage_error(std::ostream& out) {
  out << "probleme de parametres\n"
         "syntaxe :\n"
         "\n"
         "   manuel -automemlink <ident_mem>\n"
         "\n"
         "   OU manuel -h\n"
         "\n";
}
