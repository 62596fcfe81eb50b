#include "command_line.h"

#include "IOshare.h"

#include <cstring>

const char kChronogrammeUsage[] =
    "usage: chronogramme -o <fichier.vcd> <controleur> [arguments...] -automemlink <ident>";

namespace {

chronogramme_request refused(const std::string& line) {
  chronogramme_request request;
  request.error = line;
  return request;
}

// The identifier is what chaine appends: the last two arguments. 0 is never a block.
int trailing_ident(const std::vector<std::string>& controller) {
  const std::size_t n = controller.size();
  int ident = 0;
  if (n < 3 || controller[n - 2] != "-automemlink") return 0;
  return ioshare::parse_ident(controller[n - 1].c_str(), ident) ? ident : 0;
}

}  // namespace

// Options stop at the controller's name: what follows is the controller's own.
chronogramme_request read_command_line(int argc, const char* const argv[]) {
  chronogramme_request request;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "-automemlink") == 0) break;  // chaine's, after a missing controller
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(argv[i], "-o") != 0) return refused(std::string("chronogramme: option inconnue: ") + argv[i]);
    if (i + 1 >= argc || argv[i + 1][0] == '\0') return refused(kChronogrammeUsage);
    request.vcd_path = argv[++i];
  }
  if (request.vcd_path.empty()) return refused(kChronogrammeUsage);
  request.controller.assign(argv + i, argv + argc);
  request.ident_mem = trailing_ident(request.controller);
  if (request.ident_mem == 0) return refused(kChronogrammeUsage);
  request.valid = true;
  return request;
}
