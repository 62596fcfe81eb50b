// Linked into every program of the sanitizer build, so that the options and the leak
// suppressions hold however the program is started: by ctest alone, by a test that
// starts it as a process, or by hand.
extern "C" {

const char* __asan_default_options() { return "detect_leaks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Caches that the X and font libraries keep until the process ends; Graphviz's plugin
// configuration, read once and never freed, and the edges its dot layout adds to break a
// cycle (its allocator's stack ends inside libgvc, so only the library can be named).
const char* __lsan_default_suppressions() {
  return "leak:libX11\n"
         "leak:libfontconfig\n"
         "leak:libXft\n"
         "leak:libxcb\n"
         "leak:libgvc.so\n";
}

const char* __lsan_default_options() { return "print_suppressions=0"; }
}
