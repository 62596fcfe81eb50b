#include "vcd_format.h"

#include <utility>

namespace {

// A published name may hold anything up to 49 bytes, and a peer may rewrite it; a VCD
// reference is one word of printable characters, and a word that begins with '$' ends
// or opens a declaration for the readers ("$end" in a name ended the header there).
// Each other byte, and every '$', becomes '_' rather than the name being refused: the
// signal stays in the recording under a name that still reads as the published one.
std::string reference(const std::string& name, const char* fallback, std::size_t index) {
  if (name.empty()) return fallback + std::to_string(index);
  std::string word = name;
  for (char& c : word)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f || c == '$') c = '_';
  return word;
}

void append_scope(std::string& text, const char* scope, const std::vector<std::string>& names, const char* fallback,
                  int first_code) {
  text += "$scope module ";
  text += scope;
  text += " $end\n";
  for (std::size_t i = 0; i < names.size(); ++i)
    text += "$var wire 1 " + vcd_code(first_code + static_cast<int>(i)) + " " + reference(names[i], fallback, i) +
            " $end\n";
  text += "$upscope $end\n";
}

}  // namespace

char vcd_bit(int value) { return value == 0 ? '0' : value == 1 ? '1' : 'x'; }

// Printable characters from '!' to '~', least significant first, as many as needed.
std::string vcd_code(int index) {
  constexpr int kFirst = '!';
  constexpr int kCount = '~' - '!' + 1;
  std::string code;
  do {
    code += static_cast<char>(kFirst + index % kCount);
    index /= kCount;
  } while (index > 0);
  return code;
}

vcd_format::vcd_format(std::vector<std::string> input_names, std::vector<std::string> output_names)
    : inputs_(std::move(input_names)), outputs_(std::move(output_names)) {}

// The cycle is a real variable: the VCD readers of sigrok take no vector wider than one
// bit and drop the rest of the file at the first one, but skip real values. A double
// holds every cycle number exactly.
std::string vcd_format::header(const std::string& date) const {
  std::string text = "$date\n  " + date + "\n$end\n$version\n  chronogramme\n$end\n$timescale 1 us $end\n";
  text += "$scope module bloc $end\n";
  text += "$var real 64 " + vcd_code(0) + " cycle $end\n";
  append_scope(text, "entrees", inputs_, "entree", 1);
  append_scope(text, "sorties", outputs_, "sortie", 1 + static_cast<int>(inputs_.size()));
  text += "$upscope $end\n$enddefinitions $end\n";
  return text;
}

void vcd_format::append_cycle(const cycle_sample& sample, std::string& text) {
  // Two cycles seen within one microsecond share its time stamp: times never go back.
  if (sample.time_us > last_time_) {
    text += '#';
    text += std::to_string(sample.time_us);
    text += '\n';
    last_time_ = sample.time_us;
  }
  const bool first = !started_;
  if (first) text += "$dumpvars\n";
  text += 'r';
  text += std::to_string(sample.cycle);
  text += ' ';
  text += vcd_code(0);
  text += '\n';
  append_changes(sample, first, text);
  if (first) text += "$end\n";
  started_ = true;
}

void vcd_format::append_changes(const cycle_sample& sample, bool all, std::string& text) {
  last_values_.resize(inputs_.size() + outputs_.size(), '?');
  int index = 0;
  for (const std::vector<int>* values : {&sample.inputs, &sample.outputs}) {
    for (int value : *values) {
      char bit = vcd_bit(value);
      if (all || bit != last_values_[index]) {
        text += bit;
        text += vcd_code(index + 1);
        text += '\n';
        last_values_[index] = bit;
      }
      ++index;
    }
  }
}
