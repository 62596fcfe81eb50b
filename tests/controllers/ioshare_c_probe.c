/* A controller in C that goes as far as the C interface lets it: it attaches with the
 * identifier of its command line, then reads each input "in:NAME", sets each output
 * "out:NAME" to 1 and detaches at each "detach" that follows. "ok" on stdout when all
 * went through, else the library's reason on stderr and status 1. */
#include "ioshare_c.h"

#include <stdio.h>
#include <string.h>

static int refused(void) {
  fprintf(stderr, "ioshare_c_probe: %s\n", ioshare_last_error());
  return 1;
}

int main(int argc, char* argv[]) {
  int ident = 0;
  int value = 0;
  int status = IOSHARE_OK;
  int i;
  ioshare_client* client;
  if (ioshare_ident_from_argv(argc, (const char* const*)argv, &ident) != IOSHARE_OK) return refused();
  client = ioshare_attach(ident);
  if (client == NULL) return refused();
  for (i = 3; i < argc && status == IOSHARE_OK; ++i) {
    if (strncmp(argv[i], "in:", 3) == 0) status = ioshare_input_is_set(client, argv[i] + 3, &value);
    if (strncmp(argv[i], "out:", 4) == 0) status = ioshare_setreset_output(client, argv[i] + 4, 1);
    if (strcmp(argv[i], "detach") == 0) ioshare_detach(client);
  }
  ioshare_detach(client);
  if (status != IOSHARE_OK) return refused();
  printf("ok\n");
  return 0;
}
