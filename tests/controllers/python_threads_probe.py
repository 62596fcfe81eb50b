"""One client shared by threads, detached by the main thread while the others are
inside their calls: a wait for a cycle that never comes, and loops reading an input
and writing an output. Every call in progress must end with the detached refusal,
and so must any call made afterwards; the interpreter must survive it all.

    python_threads_probe.py -automemlink <ident> <rounds> <input> <output>

Prints "ok" after the rounds; else what went wrong, and status 1."""
import random
import sys
import threading

import ioshare

DETACHED = "client detache du bloc"
WATCHDOG_S = 10


def outcome_of(call):
    try:
        return "returned %r" % (call(),)
    except ioshare.IOshareError as error:
        return str(error)


def forever(call):
    def loop():
        while True:
            call()
    return loop


def one_round(client, input_name, output_name):
    calls = {
        "wait_next_cycle": lambda: client.wait_next_cycle(2**31 - 1),
        "input_is_set": forever(lambda: client.input_is_set(input_name)),
        "setreset_output": forever(lambda: client.setreset_output(output_name, 0)),
        "receive": forever(client.receive),
    }
    started = threading.Barrier(len(calls) + 1)
    outcomes = {}

    def run(name, call):
        started.wait()
        outcomes[name] = outcome_of(call)

    threads = [threading.Thread(target=run, args=item, daemon=True) for item in calls.items()]
    for thread in threads:
        thread.start()
    started.wait(WATCHDOG_S)
    # Lands the detach at varied points of the calls in progress.
    threading.Event().wait(random.uniform(0, 0.003))
    client.detach()
    for thread in threads:
        thread.join(WATCHDOG_S)
    faults = ["%s still running %d s after detach()" % (t.name, WATCHDOG_S) for t in threads if t.is_alive()]
    outcomes["call after detach"] = outcome_of(lambda: client.input_is_set(input_name))
    faults += ["%s: %r, expected %r" % (name, seen, DETACHED) for name, seen in outcomes.items() if seen != DETACHED]
    return faults


def main():
    ident = ioshare.ident_from_argv(sys.argv)
    rounds, input_name, output_name = int(sys.argv[3]), sys.argv[4], sys.argv[5]
    for number in range(1, rounds + 1):
        faults = one_round(ioshare.Client(ident), input_name, output_name)
        if faults:
            print("round %d: %s" % (number, "; ".join(faults)))
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
