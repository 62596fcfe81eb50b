// Documents for the viewer's tests, their printed forms, and the outside tools that
// read those forms back.
#pragma once

#include "afficheur.h"
#include "process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace afficheur_test {

inline std::string pdf_of(std::vector<std::string> lines) {
  OFD_afficheur_filtre_impression filter(lines.data(), int(lines.size()));
  std::ostringstream out;
  filter.imprime_pdf(out);
  return out.str();
}

inline std::string postscript_of(std::vector<std::string> lines) {
  OFD_afficheur_filtre_impression filter(lines.data(), int(lines.size()));
  std::ostringstream out;
  filter.imprime_postscript(out);
  return out.str();
}

using TempDir = testsupport::TempFolder;

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// qpdf's verdict on a PDF file: empty when it finds nothing wrong.
inline std::string qpdf_complaints(const std::string& path) {
  testsupport::ProcessResult r = testsupport::run_process({"/usr/bin/qpdf", "--check", path});
  if (r.status == 0 && r.err.empty()) return "";
  return "status " + std::to_string(r.status) + "\n" + r.out + r.err;
}

// The text pdftotext reads from a PDF file, in its physical layout.
inline std::string pdf_text(const std::string& path) {
  return testsupport::run_process({"/usr/bin/pdftotext", "-layout", path, "-"}).out;
}

inline int pdf_pages(const std::string& path) {
  const std::string info = testsupport::run_process({"/usr/bin/pdfinfo", path}).out;
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

}  // namespace afficheur_test
