"""The Python twin of ioshare_c_probe: attaches with the identifier of its command
line, then does what each following word says:
    in:NAME           reads the input
    out:NAME          sets the output to 1
    out:NAME=VALUE    writes VALUE (an integer, else a float) into the output
    wait:TIMEOUT      waits for the next cycle and prints "wait=<result>"
    sync              waits until a cycle was copied, so that the next wait needs a new one
    lockstep:VALUE    request_lockstep(VALUE)
    attach:IDENT      attaches a second client to IDENT and detaches it
    detach            detaches the client
A refusal leaves as the uncaught exception a student would see."""
import sys

import ioshare


def number(text):
    try:
        return int(text)
    except ValueError:
        return float(text)


def sync(client):
    while client.wait_next_cycle(1000) == 0:
        pass


client = ioshare.Client(ioshare.ident_from_argv(sys.argv))
for word in sys.argv[3:]:
    kind, _, argument = word.partition(":")
    name, _, value = argument.partition("=")
    if kind == "in":
        client.input_is_set(name)
    elif kind == "out":
        client.setreset_output(name, number(value) if value else 1)
    elif kind == "wait":
        print("wait=%d" % client.wait_next_cycle(number(argument)))
    elif kind == "sync":
        sync(client)
    elif kind == "lockstep":
        client.request_lockstep(number(argument))
    elif kind == "attach":
        ioshare.Client(number(argument)).detach()
    elif kind == "detach":
        client.detach()
client.detach()
print("ok")
