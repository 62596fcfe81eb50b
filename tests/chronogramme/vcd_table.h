// A Value Change Dump read back as the tests need it: its variables, and the value of
// every variable after each time stamp.
#pragma once

#include <map>
#include <string>
#include <vector>

struct vcd_variable {
  std::string scope;  // the scopes from the top, joined with '.'
  std::string type;
  std::string size;
  std::string name;
};

struct vcd_step {
  long long time = 0;
  std::string cycle;                          // the cycle variable's value as written
  std::map<std::string, char> bits;           // "<scope>.<name>" -> '0', '1' or 'x'
};

struct vcd_table {
  std::string timescale;
  std::vector<vcd_variable> variables;
  std::vector<vcd_step> steps;  // one per time stamp, in order
  std::string error;            // empty when the file was read without surprise
};

vcd_table read_vcd(const std::string& text);

// "<scope>.<name>" of the published signals, in the recorder's order.
std::string signal_key(const std::string& direction, const std::string& name);
