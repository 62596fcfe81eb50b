// Names as a peer may rewrite them in the block, recorded and read back by the tools
// that read recordings: a name never breaks the header.
#include <gtest/gtest.h>

#include "process.h"
#include "temp_folder.h"
#include "vcd_format.h"
#include "vcd_readers.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct AwkwardName {
  const char* what;
  std::string published;
  std::string recorded;
};

// Every byte a reference may not hold (outside '!' to '~', and '$', which opens the
// header's keywords) becomes '_'.
const std::vector<AwkwardName> kAwkwardNames = {
    {"keyword inside", "a$end", "a_end"},
    {"keyword alone", "$end", "_end"},
    {"another keyword", "$upscope", "_upscope"},
    {"blank", "b c", "b_c"},
    {"tab and newline", "t\tu\nv", "t_u_v"},
    {"control byte", std::string("\x01") + "ctl", "_ctl"},
    {"delete", "del\x7f", "del_"},
    {"ISO 8859-1 letters", "\xe9t\xe9", "_t_"},
    {"UTF-8 letters", "d\xc3\xa9pos\xc3\xa9", "d__pos__"},
    {"plain", "ok_name", "ok_name"},
};

using TempDir = testsupport::TempFolder;

// Every signal changes at the second cycle and holds until the third, so that sigrok,
// which samples up to the last time stamp, sees both states. Inputs and outputs go
// under the same names.
std::string recording(const std::vector<std::string>& names) {
  vcd_format format(names, names);
  std::string text = format.header("aujourd'hui");
  const std::vector<int> zeros(names.size(), 0), ones(names.size(), 1);
  format.append_cycle({1, 0, zeros, ones}, text);
  format.append_cycle({2, 5000, ones, zeros}, text);
  format.append_cycle({3, 10000, ones, zeros}, text);
  return text;
}

TEST(VcdNames, ANameHoldingAKeywordOrABlankStillGivesAHeaderTheReadersParse) {
  std::vector<std::string> published;
  for (const AwkwardName& n : kAwkwardNames) published.push_back(n.published);
  TempDir dir;
  const std::string path = dir.file("noms.vcd");
  const std::string text = recording(published);
  std::ofstream(path, std::ios::binary) << text;
  SCOPED_TRACE(text.substr(0, text.find("$enddefinitions")));

  gtkwave_reading gtkwave = read_with_gtkwave(path);
  EXPECT_EQ(gtkwave.status, 0) << gtkwave.said;
  EXPECT_EQ(gtkwave.round_trip.error, "");
  ASSERT_EQ(gtkwave.round_trip.steps.size(), 3u) << gtkwave.said;
  for (const AwkwardName& n : kAwkwardNames) {
    SCOPED_TRACE(n.what);
    const vcd_step& last = gtkwave.round_trip.steps.back();
    auto input = last.bits.find(signal_key("entrees", n.recorded));
    auto output = last.bits.find(signal_key("sorties", n.recorded));
    ASSERT_NE(input, last.bits.end()) << "not read back by gtkwave as " << n.recorded;
    ASSERT_NE(output, last.bits.end()) << "not read back by gtkwave as " << n.recorded;
    EXPECT_EQ(input->second, '1');
    EXPECT_EQ(output->second, '0');
  }

  sigrok_reading sigrok = read_with_sigrok(path);
  EXPECT_EQ(sigrok.status, 0) << sigrok.said;
  std::vector<std::string> expected_channels;
  for (int direction = 0; direction < 2; ++direction)
    for (const AwkwardName& n : kAwkwardNames) expected_channels.push_back(n.recorded);
  EXPECT_EQ(sigrok.channels, expected_channels) << sigrok.said;
  const std::string inputs_then_outputs = std::string(published.size(), '0') + std::string(published.size(), '1');
  const std::string swapped = std::string(published.size(), '1') + std::string(published.size(), '0');
  EXPECT_EQ(sigrok.states, (std::vector<std::string>{inputs_then_outputs, swapped})) << sigrok.said;
}

}  // namespace
