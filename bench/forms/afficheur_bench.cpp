// The viewer's printed forms of a long table: PDF and PostScript bytes written per
// second, for documents of 1,000 to 100,000 lines (the cost should grow linearly).
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "afficheur.h"

namespace {

// Takes the bytes and forgets them, so that only the writing is measured.
class counting_sink : public std::streambuf {
 public:
  long long bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += n;
    return n;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return c;
  }
};

// A ruled table of three columns with a separator every ten rows and a new table
// every thousand.
std::vector<std::string> table_document(int lines) {
  std::vector<std::string> document;
  for (int i = 0; i < lines; ++i) {
    if (i % 1000 == 0) document.push_back("#C 12T 30T 10T T ");
    if (i % 10 == 9)
      document.push_back("#T");
    else
      document.push_back("item " + std::to_string(i) + "#-description (" + std::to_string(i * 7) +
                         ")#-" + std::to_string(i % 97) + "\\");
  }
  return document;
}

template <void (OFD_afficheur_filtre_impression::*write)(std::ostream&)>
void export_table(benchmark::State& state) {
  std::vector<std::string> document = table_document(int(state.range(0)));
  OFD_afficheur_filtre_impression filter(document.data(), int(document.size()));
  counting_sink sink;
  std::ostream out(&sink);
  for (auto _ : state) (filter.*write)(out);
  state.SetBytesProcessed(sink.bytes);
  state.SetComplexityN(state.range(0));
}

void pdf_export(benchmark::State& state) { export_table<&OFD_afficheur_filtre_impression::imprime_pdf>(state); }
void postscript_export(benchmark::State& state) {
  export_table<&OFD_afficheur_filtre_impression::imprime_postscript>(state);
}

BENCHMARK(pdf_export)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(postscript_export)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
