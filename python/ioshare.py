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

A client may be shared by threads: its calls run one at a time. detach() from one
thread ends a wait_next_cycle() in progress in another (it looks every 20 ms); that
call, and any call made on the client afterwards, raise
IOshareError("client detache du bloc").
"""

import ctypes
import operator
import os

__all__ = ["IOshareError", "Client", "ident_from_argv"]

_LIBRARY_NAME = "libioshare.so"

# Return codes of the C interface (ioshare_c.h): below -1, a refusal.
_OK = 0
_ENDED = -1

# The C side's int.
_INT_MIN = -2**31
_INT_MAX = 2**31 - 1

# The C side's message for a detached client, so that a call sees one message whether
# it came before or after the detach reached the library.
_DETACHED = "client detache du bloc"


class IOshareError(Exception):
    """A refusal of the link: bad identifier, block unusable, unknown name."""


def _candidates():
    chosen = os.environ.get("IOSHARE_LIBRARY")
    if chosen:
        return [chosen]
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), _LIBRARY_NAME)
    return [beside] if os.path.exists(beside) else [_LIBRARY_NAME]


def _declare(lib, path):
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
        try:
            function = getattr(lib, name)
        except AttributeError:
            raise IOshareError(
                "bibliotheque %s sans la fonction %s: ce n'est pas la libioshare de ce module"
                " (une autre bibliotheque, ou une version plus ancienne)" % (path, name)) from None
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
            library = ctypes.CDLL(path)
        except OSError as error:
            raise IOshareError(
                "bibliotheque %s introuvable (IOSHARE_LIBRARY, a cote du module, chemin des bibliotheques): %s"
                % (path, error)) from None
        _lib = _declare(library, path)
    return _lib


def _last_error():
    return _library().ioshare_last_error().decode("utf-8", "replace")


def _checked(code):
    if code < _ENDED:
        raise IOshareError(_last_error())
    return code


def _timeout(timeout_ms):
    # Beyond the C side's int, the nearest bound: the longest wait, or a single look.
    try:
        return max(_INT_MIN, min(int(timeout_ms), _INT_MAX))
    except OverflowError:
        return _INT_MAX if timeout_ms > 0 else _INT_MIN
    except (TypeError, ValueError):
        raise IOshareError("delai d'attente invalide: %r" % (timeout_ms,)) from None


def _output_value(name, value):
    # Cut to 32 bits, or rounded, a value could become the exact 1 that drives an actuator.
    try:
        number = operator.index(value)
    except TypeError:
        raise IOshareError("valeur entiere attendue pour la sortie %s: %r" % (name, value)) from None
    if not _INT_MIN <= number <= _INT_MAX:
        raise IOshareError("valeur hors des entiers 32 bits pour la sortie %s: %d" % (name, number))
    return number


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
        if not _INT_MIN <= ident <= _INT_MAX:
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
        """Ends the link, once the call in progress in another thread (if any) has ended."""
        handle, self._handle = getattr(self, "_handle", None), None
        if handle and _lib is not None:
            _lib.ioshare_detach(handle)

    def _attached(self):
        handle = self._handle
        if not handle:
            raise IOshareError(_DETACHED)
        return handle

    def receive(self):
        """1 a new cycle was copied, 0 nothing new (after 10 ms), -1 the simulator ended."""
        return _checked(_library().ioshare_receive(self._attached()))

    def wait_next_cycle(self, timeout_ms):
        """1 the next cycle was copied, 0 the time ran out, -1 the simulator ended.

        A timeout beyond the 32-bit int is the largest int; a negative one is one look."""
        return _checked(_library().ioshare_wait_next_cycle(self._attached(), _timeout(timeout_ms)))

    def input_is_set(self, name):
        """The input as of the last cycle received: 1 set, 0 reset."""
        value = ctypes.c_int(0)
        if _library().ioshare_input_is_set(self._attached(), _encoded(name), ctypes.byref(value)) != _OK:
            raise IOshareError(_last_error())
        return value.value

    def setreset_output(self, name, value):
        """Writes the output, a 32-bit integer; the simulator acts on the exact value 1."""
        if _library().ioshare_setreset_output(self._attached(), _encoded(name), _output_value(name, value)) != _OK:
            raise IOshareError(_last_error())

    def outputs_refresh(self):
        """Advances the output clock: in lockstep, the answer to this cycle."""
        if _library().ioshare_outputs_refresh(self._attached()) != _OK:
            raise IOshareError(_last_error())

    def request_lockstep(self, on):
        """The simulator waits for outputs_refresh() after each cycle it publishes."""
        if _library().ioshare_request_lockstep(self._attached(), 1 if on else 0) != _OK:
            raise IOshareError(_last_error())
