/* Preloaded into a server to make its attach fail after the segment was created. */
#include <errno.h>
#include <sys/shm.h>

void* shmat(int ident, const void* address, int flags) {
  (void)ident;
  (void)address;
  (void)flags;
  errno = ENOMEM;
  return (void*)-1;
}
