/* A small controller for the gluing line, in C: it runs the feed belt; when a box
 * reaches the main belt (pp) it runs the main belt; at station 1 (p1ok) it stops the
 * belt and clamps the box (BZ1) for one second, then releases it and lets it run on
 * until it leaves the line.
 *
 *   chaine ./controleur_exemple_c
 *
 * Built alone: gcc controleur_exemple.c $(pkg-config --cflags --libs ioshare) */
#define _POSIX_C_SOURCE 200809L
#include "ioshare_c.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum step { FEEDING, TO_STATION, CLAMPED, RELEASING, LEAVING };

static ioshare_client* client;

/* A misspelt name is a fault of the program: it ends it, with the library's reason. */
static void check(int status) {
  if (status == IOSHARE_OK) return;
  fprintf(stderr, "controleur_exemple: %s\n", ioshare_last_error());
  exit(1);
}

static int in(const char* name) {
  int value = 0;
  check(ioshare_input_is_set(client, name, &value));
  return value == 1;
}

static void out(const char* name, int value) { check(ioshare_setreset_output(client, name, value)); }

static double seconds_now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + now.tv_nsec / 1e9;
}

/* One cycle: each step holds its outputs and leaves on its condition. */
static enum step react(enum step step) {
  static double clamped_at;
  switch (step) {
    case FEEDING:
      out("MTA", 1);
      if (!in("pp")) return FEEDING;
      out("MT", 1);
      return TO_STATION;
    case TO_STATION:
      if (!in("p1ok")) return TO_STATION;
      out("MT", 0);
      out("BZ1", 1);
      clamped_at = seconds_now();
      fprintf(stderr, "controleur_exemple: piece bridee au poste 1\n");
      return CLAMPED;
    case CLAMPED:
      /* The jacks close on the box from both sides: b1s never comes, time decides. */
      if (seconds_now() - clamped_at < 1.0) return CLAMPED;
      out("BZ1", 0);
      fprintf(stderr, "controleur_exemple: piece liberee\n");
      return RELEASING;
    case RELEASING:
      if (!in("b1e")) return RELEASING;
      out("MT", 1);
      return LEAVING;
    case LEAVING:
      return in("p1ok") ? LEAVING : FEEDING;
  }
  return step;
}

int main(int argc, char* argv[]) {
  int ident = 0;
  enum step step = FEEDING;
  int cycle;
  if (ioshare_ident_from_argv(argc, (const char* const*)argv, &ident) != IOSHARE_OK ||
      (client = ioshare_attach(ident)) == NULL) {
    fprintf(stderr, "controleur_exemple: %s\n", ioshare_last_error());
    return 1;
  }
  /* In lockstep the line waits for each cycle's answer: no box slips past a sensor. */
  check(ioshare_request_lockstep(client, 1));
  while ((cycle = ioshare_wait_next_cycle(client, 1000)) >= 0) {
    if (cycle == 0) continue;
    step = react(step);
    check(ioshare_outputs_refresh(client));
  }
  fprintf(stderr, "controleur_exemple: terminaison recue\n");
  ioshare_detach(client);
  return 0;
}
