"""A PLC's scan in Python: every 10 ms it reads the line's inputs from the gateway and
writes its coils. It carries one box: feed belt to the main belt, stop at station 1,
clamp it for one second, release, and on to the end of the line. Runs until it is ended."""
import sys
import time

from pymodbus.client import ModbusTcpClient

INPUTS = ["b1s", "b1e", "b2e", "b2s", "b3e", "b3s", "p1ok", "p2ok", "p3ok", "te", "ts", "vh", "vb",
          "ph", "pb", "pp", "vide", "dc", "ac", "atu", "timer10t", "init", "colle"]
OUTPUTS = ["DEPOSE", "MTA", "MT", "ASPI", "RENT", "SORT", "DESV", "MONV", "DESP", "MONP",
           "BZ1", "BZ2", "BZ3", "TIMER10"]


def main(port):
    client = ModbusTcpClient("127.0.0.1", port=port)
    if not client.connect():
        print("plc: no connection", flush=True)
        return 1

    def write(name, value):
        if client.write_coil(OUTPUTS.index(name), value).isError():
            raise SystemExit("plc: write refused: " + name)

    write("MTA", True)
    write("MT", True)
    step, clamped_at = "feeding", 0.0
    print("plc: " + step, flush=True)
    while True:
        reply = client.read_discrete_inputs(0, len(INPUTS))
        if reply.isError():
            print("plc: read refused", flush=True)
            return 1
        x = dict(zip(INPUTS, reply.bits))
        before = step
        if step == "feeding" and x["pp"]:
            write("MTA", False)
            step = "to station 1"
        elif step == "to station 1" and x["p1ok"]:
            write("MT", False)
            write("BZ1", True)
            # The jacks stop on the box: never fully out, so the time counts from the command.
            clamped_at, step = time.monotonic(), "clamped"
        elif step == "clamped" and time.monotonic() - clamped_at >= 1.0:
            write("BZ1", False)
            step = "releasing"
        elif step == "releasing" and x["b1e"]:
            write("MT", True)
            step = "leaving"
        if step != before:
            print("plc: " + step, flush=True)
        time.sleep(0.01)


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1])))
