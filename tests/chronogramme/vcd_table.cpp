/*
 * Parses VCD text in two phases: header keywords up to $enddefinitions, then the changes. Values
 * carry over, so each step holds the whole state reached so far, not only that time's changes.
 * Surprises are added to the error text and the read goes on.
 */
#include "vcd_table.h"

#include <sstream>

namespace {

std::string joined(const std::vector<std::string>& scopes) {
  std::string text;
  for (const std::string& s : scopes) text += (text.empty() ? "" : ".") + s;
  return text;
}

// Reads "$keyword ... $end" words after the keyword.
std::vector<std::string> words_to_end(std::istringstream& in) {
  std::vector<std::string> words;
  std::string word;
  while (in >> word && word != "$end") words.push_back(word);
  return words;
}

}  // namespace

std::string signal_key(const std::string& direction, const std::string& name) { return "bloc." + direction + "." + name; }

vcd_table read_vcd(const std::string& text) {
  vcd_table table;
  std::istringstream in(text);
  std::vector<std::string> scopes;
  std::map<std::string, std::string> key_of_code;
  std::string cycle_code;
  std::string word;
  bool in_definitions = true;
  vcd_step state;
  bool pending = false;
  while (in >> word) {
    if (in_definitions) {
      // Every header keyword consumes its words up to $end, even ones that are ignored, so reading
      // stays aligned on the next keyword.
      std::vector<std::string> w = words_to_end(in);
      if (word == "$timescale") {
        for (const std::string& part : w) table.timescale += part;
      } else if (word == "$scope" && w.size() == 2) {
        scopes.push_back(w[1]);
      } else if (word == "$upscope") {
        if (!scopes.empty()) scopes.pop_back();
      } else if (word == "$var" && w.size() >= 4) {
        vcd_variable v{joined(scopes), w[0], w[1], w[3]};
        table.variables.push_back(v);
        // The cycle variable's code is kept apart to label steps; every other code maps to its
        // "<scope>.<name>" key.
        if (v.name == "cycle")
          cycle_code = w[2];
        else
          key_of_code[w[2]] = v.scope + "." + v.name;
      } else if (word == "$enddefinitions") {
        in_definitions = false;
      }
      continue;
    }
    if (word == "$dumpvars" || word == "$end") continue;
    if (word[0] == '#') {
      // A time stamp closes the step before it: reading #5000 pushes the state built under #0.
      if (pending) table.steps.push_back(state);
      state.time = std::stoll(word.substr(1));
      pending = true;
    } else if (word[0] == 'r' || word[0] == 'b') {
      std::string code;
      in >> code;
      // A vector's code is the next word; only the cycle variable may be a vector.
      if (code == cycle_code)
        state.cycle = word.substr(1);
      else
        table.error += "unknown vector " + word + " " + code + "\n";
    } else if (word.size() >= 2 && (word[0] == '0' || word[0] == '1' || word[0] == 'x')) {
      auto found = key_of_code.find(word.substr(1));
      if (found == key_of_code.end())
        table.error += "unknown code in " + word + "\n";
      else
        state.bits[found->second] = word[0];
    } else {
      table.error += "unexpected " + word + "\n";
    }
  }
  // The last time stamp has no later one to close it.
  if (pending) table.steps.push_back(state);
  return table;
}
