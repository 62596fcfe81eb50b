// The C interface: a thin shell over IOsharemem_client that turns every failure into
// a return code and a message, and never lets an exception cross into C.
#include "ioshare_c.h"

#include "IOshare.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

struct ioshare_client {
  std::unique_ptr<IOsharemem_client> link;
};

namespace {

thread_local std::string last_error;

int failure(int code, std::string message) {
  last_error = std::move(message);
  return code;
}

int index_of(const std::vector<std::string>& names, const char* name) {
  // The last one of a name wins, as in the C++ client.
  for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
    if (names[i] == name) return i;
  return -1;
}

}  // namespace

extern "C" {

const char* ioshare_last_error(void) { return last_error.c_str(); }

int ioshare_ident_from_argv(int argc, const char* const argv[], int* ident) {
  if (argv == nullptr || ident == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "argv ou ident nul");
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr || std::strcmp(argv[i], "-automemlink") != 0) continue;
    if (i + 1 >= argc || argv[i + 1] == nullptr)
      return failure(IOSHARE_BAD_IDENT, "-automemlink sans identifiant de bloc");
    if (!ioshare::parse_ident(argv[i + 1], *ident))
      return failure(IOSHARE_BAD_IDENT, std::string("identifiant de bloc invalide apres -automemlink: ") + argv[i + 1]);
    return IOSHARE_OK;
  }
  return failure(IOSHARE_BAD_IDENT, "option -automemlink absente: le controleur se lance par chaine <controleur>");
}

ioshare_client* ioshare_attach(int ident) {
  try {
    auto client = std::make_unique<ioshare_client>();
    std::string error;
    client->link = IOsharemem_client::attach(ident, error);
    if (!client->link) {
      failure(0, error);
      return nullptr;
    }
    if (client->link->sharing_ended()) {
      client->link->detach();
      failure(0, "shmat() client refuse pour ident mem=" + std::to_string(ident) + ": le simulateur a deja termine");
      return nullptr;
    }
    return client.release();
  } catch (const std::bad_alloc&) {
    failure(0, "memoire insuffisante");
    return nullptr;
  }
}

void ioshare_detach(ioshare_client* client) {
  if (client == nullptr) return;
  client->link->detach();
  delete client;
}

int ioshare_receive(ioshare_client* client) {
  if (client == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "client nul");
  return client->link->receive();
}

int ioshare_wait_next_cycle(ioshare_client* client, int timeout_ms) {
  if (client == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "client nul");
  return client->link->wait_next_cycle(timeout_ms);
}

int ioshare_input_is_set(ioshare_client* client, const char* name, int* value) {
  if (client == nullptr || name == nullptr || value == nullptr)
    return failure(IOSHARE_BAD_ARGUMENT, "client, nom ou valeur nul");
  *value = 0;
  if (index_of(client->link->published_inputs(), name) < 0)
    return failure(IOSHARE_UNKNOWN_NAME, std::string("entree inconnue: ") + name);
  *value = client->link->input_is_set(name);
  return IOSHARE_OK;
}

int ioshare_setreset_output(ioshare_client* client, const char* name, int value) {
  if (client == nullptr || name == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "client ou nom nul");
  if (index_of(client->link->published_outputs(), name) < 0)
    return failure(IOSHARE_UNKNOWN_NAME, std::string("sortie inconnue: ") + name);
  client->link->setreset_output(name, value);
  return IOSHARE_OK;
}

int ioshare_outputs_refresh(ioshare_client* client) {
  if (client == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "client nul");
  client->link->outputs_refresh();
  return IOSHARE_OK;
}

int ioshare_request_lockstep(ioshare_client* client, int on) {
  if (client == nullptr) return failure(IOSHARE_BAD_ARGUMENT, "client nul");
  client->link->request_lockstep(on != 0);
  return IOSHARE_OK;
}

int ioshare_input_index(ioshare_client* client, const char* name) {
  if (client == nullptr || name == nullptr) return -1;
  return index_of(client->link->published_inputs(), name);
}

int ioshare_output_index(ioshare_client* client, const char* name) {
  if (client == nullptr || name == nullptr) return -1;
  return index_of(client->link->published_outputs(), name);
}

}  // extern "C"
