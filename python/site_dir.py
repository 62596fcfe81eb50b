"""Prints the Python module folder of an installation prefix, relative to it: the one
this interpreter already searches for that prefix (Debian's dist-packages: under
/usr/local the version's own, under /usr the one of every Python 3), else the standard
site-packages."""
import os
import sys

prefix = sys.argv[1]
version = "python%d.%d" % sys.version_info[:2]
relative = os.path.join("lib", version, "site-packages")
candidates = [os.path.join("lib", version, kind) for kind in ("dist-packages", "site-packages")]
candidates.append(os.path.join("lib", "python3", "dist-packages"))
for candidate in candidates:
    if os.path.join(prefix, candidate) in sys.path:
        relative = candidate
        break
print(relative)
