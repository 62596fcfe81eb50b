// A Python controller started as a student starts one: the module from the source
// folder, the library named by IOSHARE_LIBRARY.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> python_script(const std::string& script, const std::vector<std::string>& args,
                                              const std::string& library = IOSHARE_SHARED) {
  std::vector<std::string> argv{"/usr/bin/env", "PYTHONPATH=" PYTHON_MODULE_DIR, "IOSHARE_LIBRARY=" + library, PYTHON,
                                "-B", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// The last line of a text, without its newline: the message of an uncaught exception.
inline std::string last_line(const std::string& text) {
  std::string body = text.substr(0, text.find_last_not_of('\n') + 1);
  return body.substr(body.find_last_of('\n') + 1);
}
