/* The controller's side of the shared I/O link, for C and for other languages (the
 * Python module loads it through ctypes). The same code as the C++ client of
 * IOshare.h: one implementation of the protocol serves every language.
 *
 * No function ends the process or writes anything: a failure is a return code, and
 * ioshare_last_error() says why in one line.
 *
 * Threads: a client may be shared by threads; its calls run one at a time, each
 * waiting for the one in progress. ioshare_detach may come from any thread while
 * another is inside a call on the same client: a wait in progress ends at the end of
 * its current 20 ms slice with IOSHARE_DETACHED, ioshare_detach returns once that call
 * has returned, and every later call with the detached client's handle returns
 * IOSHARE_DETACHED (or -1 for the index functions). */
#ifndef IOSHARE_C_H
#define IOSHARE_C_H

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes of the functions below that do not return a signal's state. They are
 * below -1, which ioshare_receive and ioshare_wait_next_cycle keep for "the simulator
 * has ended". */
enum {
  IOSHARE_OK = 0,
  IOSHARE_UNKNOWN_NAME = -2,     /* the block publishes no signal of that name */
  IOSHARE_BAD_ARGUMENT = -3,     /* a null handle, name or pointer */
  IOSHARE_BAD_IDENT = -4,        /* no usable identifier after -automemlink */
  IOSHARE_DETACHED = -5          /* the client was detached (before or during the call) */
};

/* An attached client; only its handle is ever handled. A handle is never given twice,
 * so that of a detached client is recognised and refused. */
typedef struct ioshare_client ioshare_client;

/* The text of the last failure in the calling thread, "" when there was none. */
const char* ioshare_last_error(void);

/* The block identifier that chaine placed after "-automemlink" on the controller's
 * command line, stored in *ident: IOSHARE_OK, or IOSHARE_BAD_IDENT when the option is
 * missing or not followed by a positive decimal number. */
int ioshare_ident_from_argv(int argc, const char* const argv[], int* ident);

/* Attaches to the block `ident`: null when it cannot (no such segment, no
 * permission, a segment too small or with impossible counts, a simulator already
 * ended). Every input reads 0 until the first cycle is received. */
ioshare_client* ioshare_attach(int ident);

/* Detaches and frees the client, after the call in progress on it from another thread
 * (if any) has returned; a null or already detached client is ignored. */
void ioshare_detach(ioshare_client* client);

/* 1: a new input cycle was copied; 0: nothing new (after a 10 ms sleep); -1: the
 * simulator has ended, or died. */
int ioshare_receive(ioshare_client* client);

/* Sleeps until the next input cycle, at most timeout_ms (a negative one counts as 0:
 * one look): 1 it was copied, 0 the time ran out, -1 the simulator has ended or died,
 * IOSHARE_DETACHED another thread detached the client meanwhile. */
int ioshare_wait_next_cycle(ioshare_client* client, int timeout_ms);

/* The input `name` as of the last cycle received, stored in *value (1 set, 0 reset).
 * IOSHARE_OK, or IOSHARE_UNKNOWN_NAME with *value 0. */
int ioshare_input_is_set(ioshare_client* client, const char* name, int* value);

/* Writes the output `name` into the block; the simulator acts on the exact value 1.
 * IOSHARE_OK, or IOSHARE_UNKNOWN_NAME with nothing written. */
int ioshare_setreset_output(ioshare_client* client, const char* name, int value);

/* Advances the output clock. In lockstep it is the answer to the cycle last
 * received: call it once per cycle, after writing that cycle's outputs. */
int ioshare_outputs_refresh(ioshare_client* client);

/* on != 0: after each cycle it publishes, the simulator waits (at most 1 s) for this
 * controller's ioshare_outputs_refresh before it reads the outputs. */
int ioshare_request_lockstep(ioshare_client* client, int on);

/* The block number of a published signal, -1 when there is none of that name. */
int ioshare_input_index(ioshare_client* client, const char* name);
int ioshare_output_index(ioshare_client* client, const char* name);

#ifdef __cplusplus
}
#endif

#endif
