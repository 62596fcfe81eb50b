/*
 * Writes the recording through a file descriptor. open creates or empties the file, start builds
 * the vcd_format and writes its header, and each append_cycle formats one cycle into the reused
 * text_ and writes it whole. start has to come before append_cycle, because format_ is created
 * there. After a failed write fd_ is -1, and later cycles are dropped without a word.
 */
#include "vcd_file.h"

#include "process_watch.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string date_now() {
  std::time_t now = std::time(nullptr);
  char text[64];
  std::tm local{};
  localtime_r(&now, &local);
  // strftime returns 0 when the text does not fit, and the date is then left empty.
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? text : "";
}

}  // namespace

vcd_file::~vcd_file() {
  if (fd_ >= 0) close(fd_);
}

// Not inherited: the controller must not hold the recording open.
bool vcd_file::open(const std::string& path, std::string& error) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error = "impossible d'ecrire " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void vcd_file::start(const std::vector<std::string>& input_names, const std::vector<std::string>& output_names) {
  start(input_names, output_names, date_now());
}

void vcd_file::start(const std::vector<std::string>& input_names, const std::vector<std::string>& output_names,
                     const std::string& date) {
  format_ = std::make_unique<vcd_format>(input_names, output_names);
  text_ = format_->header(date);
  write_text();
}

void vcd_file::append_cycle(const cycle_sample& sample) {
  if (fd_ < 0) return;
  // text_ is cleared rather than replaced, because vcd_format appends to it and the buffer's
  // capacity is kept.
  text_.clear();
  format_->append_cycle(sample, text_);
  write_text();
}

// A failing disk is reported once; the recording stops there, the run goes on.
void vcd_file::write_text() {
  std::size_t done = 0;
  while (done < text_.size()) {
    ssize_t n = write(fd_, text_.data() + done, text_.size() - done);
    // An interrupted write is retried; a short write goes on from done until the whole cycle is
    // out.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ioshare::report_line("chronogramme: ecriture de " + path_ + " interrompue: " + std::strerror(errno));
      // With fd_ at -1, append_cycle returns at once, so the failure is reported only this once.
      close(fd_);
      fd_ = -1;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}
