/*
 * Turns passerelle's argv into a command_line. Arguments are read in pairs, a name then its value:
 * each option fills gateway_options after a range check, and -automemlink parses the block's
 * identifier. The first bad pair stops the scan with a message in error. -h or --help stops it
 * with help set, and a run without -automemlink is refused.
 */
#include "command_line.h"

#include "IOshare.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace passerelle {

const char* const kUsage =
    "usage: passerelle [--port N] [--ecoute ADRESSE] [--chien MS] [--esclave ID] -automemlink <ident_mem>\n";

namespace {

bool parse_number(const char* text, long low, long high, int& value) {
  // strtol would accept a leading sign or space, so these are refused by hand. "080" gives 80,
  // while "8a" fails because end stops at the 'a'.
  if (!text || !*text || *text == '+' || *text == '-' || *text == ' ') return false;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || n < low || n > high) return false;
  value = static_cast<int>(n);
  return true;
}

bool parse_address(const char* text, std::string& address) {
  in_addr parsed{};
  // Only text that inet_pton reads as IPv4 is accepted, and the text itself is kept rather than
  // the parsed form.
  if (!text || inet_pton(AF_INET, text, &parsed) != 1) return false;
  address = text;
  return true;
}

// One option and its value at argv[i]; the reason it is refused, or "".
std::string take_option(const char* name, const char* value, gateway_options& options) {
  if (std::strcmp(name, "--port") == 0)
    return parse_number(value, 1, 65535, options.port) ? "" : "--port attend un port de 1 a 65535";
  if (std::strcmp(name, "--ecoute") == 0)
    return parse_address(value, options.address) ? "" : "--ecoute attend une adresse IPv4 (127.0.0.1, 0.0.0.0...)";
  if (std::strcmp(name, "--chien") == 0)
    return parse_number(value, 0, 3600000, options.watchdog_ms) ? "" : "--chien attend une duree en ms de 0 a 3600000";
  if (std::strcmp(name, "--esclave") == 0)
    return parse_number(value, 0, 255, options.unit) ? "" : "--esclave attend un numero d'esclave de 0 a 255";
  return std::string("option inconnue: ") + name;
}

}  // namespace

command_line parse_command_line(int argc, const char* const argv[]) {
  command_line line;
  bool ident_given = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      line.help = true;
      return line;
    }
    // A name with no value left is passed on with null, which the parsers refuse.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(arg, "-automemlink") == 0) {
      if (!value || !ioshare::parse_ident(value, line.ident)) {
        line.error = "-automemlink attend l'identifiant du bloc";
        return line;
      }
      ident_given = true;
    } else {
      line.error = take_option(arg, value, line.options);
      if (!line.error.empty()) return line;
    }
    // Skips the value that was just consumed.
    ++i;
  }
  if (!ident_given) line.error = "pas de bloc: passerelle se lance par chaine (chaine passerelle [options])";
  return line;
}

}  // namespace passerelle
