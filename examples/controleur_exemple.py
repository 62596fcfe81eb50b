#!/usr/bin/env python3
"""A small controller for the gluing line, in Python: it runs the feed belt; when a
box reaches the main belt (pp) it runs the main belt; at station 1 (p1ok) it stops
the belt and clamps the box (BZ1) for one second, then releases it and lets it run on
until it leaves the line.

    chaine python3 controleur_exemple.py
"""
import sys
import time

import ioshare


def say(text):
    print("controleur_exemple: " + text, file=sys.stderr, flush=True)


class Controller:
    def __init__(self, link):
        self.link = link
        self.step = self.feeding
        self.clamped_at = 0.0

    def on(self, name):
        return self.link.input_is_set(name) == 1

    def out(self, name, value):
        self.link.setreset_output(name, value)

    # One method per step: it holds the step's outputs and returns the next step.
    def feeding(self):
        self.out("MTA", 1)
        if not self.on("pp"):
            return self.feeding
        self.out("MT", 1)
        return self.to_station

    def to_station(self):
        if not self.on("p1ok"):
            return self.to_station
        self.out("MT", 0)
        self.out("BZ1", 1)
        self.clamped_at = time.monotonic()
        say("piece bridee au poste 1")
        return self.clamped

    def clamped(self):
        # The jacks close on the box from both sides: b1s never comes, time decides.
        if time.monotonic() - self.clamped_at < 1.0:
            return self.clamped
        self.out("BZ1", 0)
        say("piece liberee")
        return self.releasing

    def releasing(self):
        if not self.on("b1e"):
            return self.releasing
        self.out("MT", 1)
        return self.leaving

    def leaving(self):
        return self.leaving if self.on("p1ok") else self.feeding


def main():
    try:
        link = ioshare.Client(ioshare.ident_from_argv(sys.argv))
    except ioshare.IOshareError as error:
        say(str(error))
        return 1
    # In lockstep the line waits for each cycle's answer: no box slips past a sensor.
    link.request_lockstep(True)
    controller = Controller(link)
    while True:
        cycle = link.wait_next_cycle(1000)
        if cycle < 0:
            break
        if cycle == 1:
            controller.step = controller.step()
            link.outputs_refresh()
    say("terminaison recue")
    link.detach()
    return 0


if __name__ == "__main__":
    sys.exit(main())
