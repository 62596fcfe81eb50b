// File-name and directory-path helpers.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "Stringpp.h"

namespace {

struct Divergence {
  std::string path_rest;  // the path from its first component that differs
  std::string base_rest;  // the base from its first component that differs
};

// Walks both paths component by component while they agree. Two paths that differ
// only by trailing '/' run out together; the walk stops there with both rests
// empty instead of comparing empty components for ever, and they are taken as the
// same directory, ".".
Divergence first_divergence(const std::string& path, const std::string& base) {
  Divergence d{path, base};
  while (!(d.path_rest.empty() && d.base_rest.empty())) {
    std::string path_after;
    std::string base_after;
    if (next_record(d.path_rest, '/', path_after) != next_record(d.base_rest, '/', base_after))
      break;
    d.path_rest = path_after;
    d.base_rest = base_after;
  }
  return d;
}

// One ".." for each component left in the remaining base.
std::string climb_out_of(const std::string& base_rest) {
  if (base_rest.empty()) return "";
  std::string climb;
  for (char c : base_rest)
    if (c == '/') climb += "../";
  return climb + "..";
}

std::string relative_from_divergence(const std::string& path, const Divergence& d) {
  if (d.path_rest.empty() && d.base_rest.empty()) return ".";
  if (d.path_rest == path && (path.empty() || path[0] != '/')) return path;
  const std::string climb = climb_out_of(d.base_rest);
  if (d.path_rest.empty()) return climb;
  if (d.base_rest.empty()) return d.path_rest;
  return climb + "/" + d.path_rest;
}

std::string traced_result(const std::string& result) {
  std::cerr << "--> " << result << '\n';
  return result;
}

}  // namespace

std::string supress_filename_extension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t component = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < component) return path;
  if (dot + 1 == path.size()) return path.substr(0, dot);
  if (path[dot + 1] == '\\') return path;
  if (dot == 0) return "";
  if (path[dot - 1] == '.') return path;
  return path.substr(0, dot);
}

std::string relative_directory_path(const std::string& path, const std::string& base) {
  const std::string directory = base.empty() ? my_current_directory() : base;
  std::cerr << "demarrage " << path << '|' << directory << '\n';
  if (path == directory) return traced_result(".");
  const Divergence d = first_divergence(path, directory);
  std::cerr << "intermediaire: " << d.path_rest << '|' << d.base_rest << '\n';
  return traced_result(relative_from_divergence(path, d));
}

std::string my_current_directory() {
  // The C library allocates the name with malloc; it is released on every way out.
  const std::unique_ptr<char, decltype(&std::free)> name(get_current_dir_name(), &std::free);
  return name ? std::string(name.get()) : std::string();
}
