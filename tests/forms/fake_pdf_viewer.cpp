// Stands in for a PDF viewer: after a pause, notes its arguments and the head of the
// file "tmp.pdf" as it finds it in "viewer_record.txt" of the current directory.
// The pause lets a caller that does not wait remove the file first.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::ofstream record("viewer_record.txt");
  record << argc - 1 << "\n";
  for (int i = 1; i < argc; ++i) record << argv[i] << "\n";
  std::ifstream pdf("tmp.pdf", std::ios::binary);
  std::string head(8, '\0');
  record << (pdf.read(&head[0], 8) ? head : std::string("missing")) << "\n";
  return 3;  // a failing viewer changes nothing for its caller
}
