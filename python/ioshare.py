"""The controller's side of the gluing line's shared I/O block, for Python.

A thin layer over the C interface of libioshare (ctypes): the same code as the C and
C++ controllers, so every language follows the one protocol. The library is looked
for in the file named by IOSHARE_LIBRARY, else beside this module, else on the
system's library path (LD_LIBRARY_PATH included).

    import sys, ioshare
    client = ioshare.Client(ioshare.ident_from_argv(sys.argv))
    while client.wait_next_cycle(1000) >= 0:
        client.setreset_output("MTA", 1)

Every refusal raises IOshareError with a one-line message.
"""

import ctypes
import os

__all__ = ["IOshareError", "Client", "ident_from_argv"]

_LIBRARY_NAME = "libioshare.so"

# Return codes of the C interface (ioshare_c.h).
_OK = 0
_UNKNOWN_NAME = -2


class IOshareError(Exception):
    """A refusal of the link: bad identifier, block unusable, unknown name."""


def _candidates():
    chosen = os.environ.get("IOSHARE_LIBRARY")
    if chosen:
        return [chosen]
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), _LIBRARY_NAME)
    return [beside] if os.path.exists(beside) else [_LIBRARY_NAME]


def _declare(lib):
    client = ctypes.c_void_p
    signatures = {
        "ioshare_last_error": ([], ctypes.c_char_p),
        "ioshare_ident_from_argv": ([ctypes.c_int, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_int)],
                                    ctypes.c_int),
        "ioshare_attach": ([ctypes.c_int], client),
        "ioshare_detach": ([client], None),
        "ioshare_receive": ([client], ctypes.c_int),
        "ioshare_wait_next_cycle": ([client, ctypes.c_int], ctypes.c_int),
        "ioshare_input_is_set": ([client, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)], ctypes.c_int),
        "ioshare_setreset_output": ([client, ctypes.c_char_p, ctypes.c_int], ctypes.c_int),
        "ioshare_outputs_refresh": ([client], ctypes.c_int),
        "ioshare_request_lockstep": ([client, ctypes.c_int], ctypes.c_int),
    }
    for name, (arguments, result) in signatures.items():
        function = getattr(lib, name)
        function.argtypes = arguments
        function.restype = result
    return lib


_lib = None


def _library():
    # Loaded at first use, so that a missing library is reported as a refusal like any other.
    global _lib
    if _lib is None:
        path = _candidates()[0]
        try:
            _lib = _declare(ctypes.CDLL(path))
        except OSError as error:
            raise IOshareError(
                "bibliotheque %s introuvable (IOSHARE_LIBRARY, a cote du module, chemin des bibliotheques): %s"
                % (path, error)) from None
    return _lib


def _last_error():
    return _library().ioshare_last_error().decode("utf-8", "replace")


def _encoded(name):
    if not isinstance(name, str):
        raise IOshareError("nom de signal attendu (str): %r" % (name,))
    if "\0" in name:
        # C would read it only up to the NUL, and find another signal.
        raise IOshareError("nom de signal avec un octet nul: %r" % (name,))
    return name.encode("utf-8")


def ident_from_argv(argv):
    """The block identifier after "-automemlink" in argv (sys.argv as chaine gives it)."""
    words = [a.encode("utf-8") if isinstance(a, str) else bytes(a) for a in argv]
    array = (ctypes.c_char_p * len(words))(*words)
    ident = ctypes.c_int(0)
    if _library().ioshare_ident_from_argv(len(words), array, ctypes.byref(ident)) != _OK:
        raise IOshareError(_last_error())
    return ident.value


class Client:
    """A controller attached to the block `ident`; detach() or a with-block ends it."""

    def __init__(self, ident):
        if isinstance(ident, bool) or not isinstance(ident, int):
            raise IOshareError("identifiant de bloc entier attendu: %r" % (ident,))
        if not -2**31 <= ident < 2**31:
            raise IOshareError("identifiant de bloc invalide: %d" % ident)
        lib = _library()
        self._handle = lib.ioshare_attach(ident)
        if not self._handle:
            raise IOshareError(_last_error())

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.detach()

    def __del__(self):
        self.detach()

    def detach(self):
        handle = getattr(self, "_handle", None)
        if handle and _lib is not None:
            self._handle = None
            _lib.ioshare_detach(handle)

    def _attached(self):
        if not self._handle:
            raise IOshareError("client detache du bloc")
        return self._handle

    def receive(self):
        """1 a new cycle was copied, 0 nothing new (after 10 ms), -1 the simulator ended."""
        return _library().ioshare_receive(self._attached())

    def wait_next_cycle(self, timeout_ms):
        """1 the next cycle was copied, 0 the time ran out, -1 the simulator ended."""
        return _library().ioshare_wait_next_cycle(self._attached(), int(timeout_ms))

    def input_is_set(self, name):
        """The input as of the last cycle received: 1 set, 0 reset."""
        value = ctypes.c_int(0)
        if _library().ioshare_input_is_set(self._attached(), _encoded(name), ctypes.byref(value)) != _OK:
            raise IOshareError(_last_error())
        return value.value

    def setreset_output(self, name, value):
        """Writes the output; the simulator acts on the exact value 1."""
        if _library().ioshare_setreset_output(self._attached(), _encoded(name), int(value)) != _OK:
            raise IOshareError(_last_error())

    def outputs_refresh(self):
        """Advances the output clock: in lockstep, the answer to this cycle."""
        _library().ioshare_outputs_refresh(self._attached())

    def request_lockstep(self, on):
        """The simulator waits for outputs_refresh() after each cycle it publishes."""
        _library().ioshare_request_lockstep(self._attached(), 1 if on else 0)
