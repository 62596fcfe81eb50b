"""Prints the Python module folder of an installation prefix, relative to it: the one
this interpreter already searches for that prefix (Debian's dist-packages under
/usr/local), else the standard site-packages."""
import os
import sys

prefix = sys.argv[1]
version = "python%d.%d" % sys.version_info[:2]
relative = os.path.join("lib", version, "site-packages")
for kind in ("dist-packages", "site-packages"):
    candidate = os.path.join("lib", version, kind)
    if os.path.join(prefix, candidate) in sys.path:
        relative = candidate
        break
print(relative)
