#include "afficheur.h"
#include "formspp.h"

#include <cerrno>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts the program with exactly these arguments, found on the PATH like a command
// but never read by a shell, and waits for its end. Its status is not looked at; a
// program that cannot be started is passed over.
void run_and_wait(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

std::fstream output_file(const char* name) {
  return std::fstream(name, std::ios::out | std::ios::trunc | std::ios::binary);
}

}  // namespace

void OFD_afficheur::fichier_texte() {
  std::fstream out = output_file("tmp.txt");
  text_filter->imprime(out);
  out.close();
  fl_show_Smessages(text("generation du fichier tmp.txt", "generation of tmp.txt file"));
}

void OFD_afficheur::fichier_pdf() {
  std::fstream out = output_file("tmp.pdf");
  print_filter->imprime_pdf(out);
  out.close();
  if (pdf_viewer.empty())
    fl_show_Smessages(text("generation du fichier tmp.pdf", "generation of tmp.pdf file"));
  else
    imprime_tmp_pdf();
}

void OFD_afficheur::imprime_tmp_pdf() {
  run_and_wait({pdf_viewer, "tmp.pdf"});
  unlink("tmp.pdf");
}

void OFD_afficheur::imprime_tmp_ps() {
  run_and_wait({"ps2pdf", "tmp.ps"});
  run_and_wait({"acroread", "tmp.pdf"});
  unlink("tmp.pdf");
  unlink("tmp.ps");
}
