"""The Python twin of ioshare_c_probe: attaches with the identifier of its command
line, reads each input "in:NAME" and sets each output "out:NAME" to 1 that follows.
A refusal leaves as the uncaught exception a student would see."""
import sys

import ioshare

client = ioshare.Client(ioshare.ident_from_argv(sys.argv))
for word in sys.argv[3:]:
    kind, name = word.split(":", 1)
    if kind == "in":
        client.input_is_set(name)
    else:
        client.setreset_output(name, 1)
client.detach()
print("ok")
