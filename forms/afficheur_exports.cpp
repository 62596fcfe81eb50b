#include "afficheur.h"
#include "formspp.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// An export file of the current directory, created with mode 0644 or emptied. A
// symbolic link of that name is never followed: in a folder others can write to, it
// would make the export overwrite whatever file the link names.
class export_file {
 public:
  explicit export_file(const char* name)
      : fd_(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)),
        failure_(fd_ < 0 ? errno : 0) {}
  ~export_file() {
    if (fd_ >= 0) close(fd_);
  }
  export_file(const export_file&) = delete;
  export_file& operator=(const export_file&) = delete;

  int fd() const { return fd_; }
  void write_all(const std::string& bytes) {
    for (std::size_t done = 0; failure_ == 0 && done < bytes.size();) {
      ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n >= 0) done += std::size_t(n);
      else if (errno != EINTR) failure_ = errno;
    }
  }
  // A full disk may only show when the file is closed.
  void finish() {
    if (fd_ >= 0 && close(fd_) != 0 && failure_ == 0) failure_ = errno;
    fd_ = -1;
  }
  // 0 while every step went well, else the errno of the first that failed.
  int failure() const { return failure_; }

 private:
  int fd_;
  int failure_;
};

// Starts the program with exactly these arguments, found on the PATH like a command
// but never read by a shell, and waits for its end; its standard output goes to
// `output_fd` when one is given. Its status is not looked at; a program that cannot
// be started is passed over.
void run_and_wait(const std::vector<std::string>& arguments, int output_fd = -1) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output_fd >= 0) posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// The filters write into memory first, so that the file is opened in one place, the
// way that follows no link, and every failure to write it is seen.
bool OFD_afficheur::write_export(const char* name, const std::string& bytes) {
  export_file file(name);
  file.write_all(bytes);
  file.finish();
  if (file.failure() == 0) return true;
  report_export_failure(name, file.failure());
  return false;
}

void OFD_afficheur::report_export_failure(const char* name, int error) {
  const std::string reason = std::strerror(error);
  fl_show_Salert(english ? std::string("generation of ") + name + " file failed: " + reason
                         : std::string("echec de la generation du fichier ") + name + " : " + reason);
}

void OFD_afficheur::fichier_texte() {
  std::ostringstream out;
  text_filter->imprime(out);
  if (write_export("tmp.txt", out.str()))
    fl_show_Smessages(text("generation du fichier tmp.txt", "generation of tmp.txt file"));
}

void OFD_afficheur::fichier_pdf() {
  std::ostringstream out;
  print_filter->imprime_pdf(out);
  if (!write_export("tmp.pdf", out.str())) return;
  if (pdf_viewer.empty())
    fl_show_Smessages(text("generation du fichier tmp.pdf", "generation of tmp.pdf file"));
  else
    imprime_tmp_pdf();
}

void OFD_afficheur::imprime_tmp_pdf() {
  run_and_wait({pdf_viewer, "tmp.pdf"});
  unlink("tmp.pdf");
}

// The converter writes its PDF to its standard output, into "tmp.pdf" as opened here:
// given the name, it would follow a link of that name.
void OFD_afficheur::imprime_tmp_ps() {
  export_file pdf("tmp.pdf");
  if (pdf.failure() == 0) run_and_wait({"ps2pdf", "tmp.ps", "-"}, pdf.fd());
  pdf.finish();
  if (pdf.failure() == 0) run_and_wait({"acroread", "tmp.pdf"});
  else report_export_failure("tmp.pdf", pdf.failure());
  unlink("tmp.pdf");
  unlink("tmp.ps");
}
