// A chart as its file declares it: steps with their actions, transitions between sets of
// steps with their receptivities. The texts are kept as written, for the view and for
// messages; the evolution works on a compiled form of its own.
#pragma once

#include <string>
#include <vector>

namespace grafcet {

struct action {
  enum class kind { continuous, conditional, stored };
  kind how = kind::continuous;
  std::string output;     // a name the block publishes among its outputs
  std::string condition;  // conditional: the condition as written
  bool stored_value = false;  // stored: the value set when the step becomes active
  std::string text;       // the whole action as written ("MT si p1ok", "BZ1 := 1")
  std::string message;    // a message said when the step becomes active; `output` is then empty
};

struct step {
  int number = 0;
  bool initial = false;
  std::vector<action> actions;
  int line = 0;  // where the file declares it
};

struct transition {
  std::vector<int> sources;  // step numbers, in the order written
  std::vector<int> targets;
  std::string receptivity;   // as written
  int line = 0;
};

struct chart {
  std::vector<step> steps;  // in the order declared
  std::vector<transition> transitions;
};

}  // namespace grafcet
