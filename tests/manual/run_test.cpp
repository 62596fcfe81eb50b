#include <gtest/gtest.h>

#include "IOshare.h"
#include "pixels.h"
#include "process.h"
#include "xscreen.h"

#include <FL/Enumerations.H>
#include <array>
#include <chrono>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/shm.h>
#include <thread>
#include <vector>

namespace {

using testsupport::ChildProcess;
using testsupport::ProcessResult;
using testsupport::Rgb;
using testsupport::rgb_of;
using testsupport::XScreen;

// The simulator's signal table: its 23 inputs, then its 14 outputs, in block order.
const std::list<std::string> kInputNames = {"b1s",  "b1e", "b2e", "b2s",  "b3e",      "b3s",  "p1ok", "p2ok",
                                            "p3ok", "te",  "ts",  "vh",   "vb",       "ph",   "pb",   "pp",
                                            "vide", "dc",  "ac",  "atu",  "timer10t", "init", "colle"};
const std::list<std::string> kOutputNames = {"DEPOSE", "MTA", "MT",   "ASPI", "RENT", "SORT", "DESV",
                                             "MONV",   "DESP", "MONP", "BZ1",  "BZ2",  "BZ3",  "TIMER10"};
constexpr int kOutputCount = 14;
using Outputs = std::array<int, kOutputCount>;

// Where each light stands on the panel, with the block number of the input it shows.
struct Light {
  const char* input;
  int number;
  int x, y, w;
};
const Light kLights[] = {
    {"b1s", 0, 936, 70, 60},   {"b1e", 1, 763, 70, 60},   {"b2e", 2, 763, 100, 60},  {"b2s", 3, 936, 100, 60},
    {"b3e", 4, 763, 130, 60},  {"b3s", 5, 936, 130, 60},  {"p1ok", 6, 567, 160, 60}, {"p2ok", 7, 763, 160, 60},
    {"p3ok", 8, 936, 160, 60}, {"te", 9, 391, 10, 60},    {"ts", 10, 391, 40, 60},   {"vh", 11, 391, 100, 60},
    {"vb", 12, 391, 70, 60},   {"ph", 13, 763, 40, 60},   {"pb", 14, 763, 10, 60},   {"pp", 15, 10, 130, 70},
    {"vide", 16, 391, 130, 60}, {"dc", 17, 210, 160, 60}, {"ac", 18, 391, 160, 60},  {"atu", 19, 936, 10, 60},
    {"init", 21, 10, 160, 70}, {"colle", 22, 10, 100, 70},
};
constexpr int kTimerInput = 20;

const Light& light_of(const std::string& input) {
  for (const Light& light : kLights)
    if (light.input == input) return light;
  throw std::invalid_argument("no light for " + input);
}

// Buttons by their output number; a click lands beside the label, inside the button.
struct Button {
  int output;
  int x, y;
};
constexpr Button kButtonMTA{1, 14, 14};
constexpr Button kButtonBZ3{12, 571, 134};

template <class Condition>
bool eventually(Condition condition, double seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A block published with the simulator's table, and manuel started on it as the
// simulator starts it. The segment is marked for removal whatever the test's outcome.
class ManuelOnBlock : public ::testing::Test {
 protected:
  ManuelOnBlock() : server(input_names, output_names) {}

  void TearDown() override {
    if (block) shmdt(block);
    server.mark_for_removal();
  }

  // Every output slot holds 7 before manuel runs, so any write shows.
  void preset_outputs_to_7() {
    block = static_cast<ioshare::SharedBlock*>(shmat(server.memory_ident(), nullptr, 0));
    ASSERT_NE(block, reinterpret_cast<ioshare::SharedBlock*>(-1));
    for (int k = 0; k < kOutputCount; ++k) block->output_values[k] = 7;
  }

  void start_manuel() {
    manuel = std::make_unique<ChildProcess>(
        std::vector<std::string>{MANUEL_PATH, "-automemlink", std::to_string(server.memory_ident())});
    panel = screen.find_window("manuel", 30);
    ASSERT_NE(panel, 0u) << "no panel shown; stderr: " << manuel->err_so_far();
  }

  Outputs outputs() {
    Outputs values{};
    for (int k = 0; k < kOutputCount; ++k) values[k] = server.output_value(k);
    return values;
  }

  // One input cycle: the listed inputs take their values, every other input is 0.
  void publish_cycle(const std::vector<std::pair<int, int>>& values) {
    for (int i = 0; i < static_cast<int>(kInputNames.size()); ++i) server.setreset_input(i, 0);
    for (auto [number, value] : values) server.setreset_input(number, value);
    server.inputs_go();
  }

  Rgb light_pixel(const Light& light) { return screen.pixel(panel, light.x + 2, light.y + 2); }

  // Waits for every light to show red or blue as `red` says; reports the wrong ones.
  void expect_lights(const std::vector<const char*>& red) {
    auto colour_of = [&](const Light& light) {
      for (const char* name : red)
        if (std::string(name) == light.input) return rgb_of(FL_RED);
      return rgb_of(FL_BLUE);
    };
    auto all_right = [&] {
      for (const Light& light : kLights)
        if (light_pixel(light) != colour_of(light)) return false;
      return true;
    };
    if (eventually(all_right)) return;
    for (const Light& light : kLights) EXPECT_EQ(light_pixel(light), colour_of(light)) << light.input;
  }

  void expect_outputs(const Outputs& expected) {
    eventually([&] { return outputs() == expected; });
    EXPECT_EQ(outputs(), expected);
  }

  // The panel's end as the test saw it: manuel is waited for and its stderr must hold
  // nothing but the attach line.
  void expect_silent_exit() {
    ProcessResult result = manuel->wait(30);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ident_mem=" + std::to_string(server.memory_ident()) + "\n");
  }

  std::list<std::string> input_names = kInputNames;
  std::list<std::string> output_names = kOutputNames;
  IOsharemem_server server;
  ioshare::SharedBlock* block = nullptr;
  XScreen screen;
  std::unique_ptr<ChildProcess> manuel;
  testsupport::Window panel = 0;
};

TEST_F(ManuelOnBlock, LightsWaitForTheFirstCycleThenShowRedForExactlyOneOnEveryCycle) {
  start_manuel();
  const Light& pp = light_of("pp");
  EXPECT_TRUE(eventually([&] { return light_pixel(pp) == rgb_of(FL_BACKGROUND_COLOR); }))
      << "a light was coloured before any input cycle: " << light_pixel(pp);

  // First station's extended, transfer's retracted, ... : one of each pair red.
  publish_cycle({{0, 1}, {1, 2}, {3, 1}, {5, 1}, {6, 1}, {8, 1}, {9, 1}, {11, 1}, {13, 1},
                 {15, 1}, {17, 1}, {19, 1}, {22, 1}, {kTimerInput, 1}});
  expect_lights({"b1s", "b2s", "b3s", "p1ok", "p3ok", "te", "vh", "ph", "pp", "dc", "atu", "colle"});

  // The next cycle turns every light over.
  publish_cycle({{1, 1}, {2, 1}, {4, 1}, {7, 1}, {10, 1}, {12, 1}, {14, 1}, {16, 1}, {18, 1}, {21, 1},
                 {15, -1}, {19, 2}});
  expect_lights({"b1e", "b2e", "b3e", "p2ok", "ts", "vb", "pb", "vide", "ac", "init"});
}

TEST_F(ManuelOnBlock, AClickRewritesAllThirteenOutputsAndNothingIsWrittenBefore) {
  preset_outputs_to_7();
  start_manuel();
  publish_cycle({{15, 1}});
  expect_lights({"pp"});
  const Outputs untouched{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(outputs(), untouched) << "an output was written before any click";

  click(screen, panel, kButtonMTA.x, kButtonMTA.y);
  expect_outputs({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7});

  // A button left down keeps its output on the rewrite another click makes.
  click(screen, panel, kButtonBZ3.x, kButtonBZ3.y);
  expect_outputs({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7});
}

TEST_F(ManuelOnBlock, TheSimulatorsEndIsAcknowledgedThenManuelExitsCleanly) {
  start_manuel();
  server.sharing_terminate();
  // The message box carries no title of its own.
  testsupport::Window message = screen.find_window("", 30);
  ASSERT_NE(message, 0u) << "no message box; stderr: " << manuel->err_so_far();
  EXPECT_TRUE(manuel->running()) << "manuel did not wait for the user";

  auto [x, y] = screen.origin(message);
  ProcessResult key = testsupport::run_process(
      {"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x + 20), std::to_string(y + 20), "key", "Escape"},
      10);
  EXPECT_EQ(key.status, 0) << key.err;
  expect_silent_exit();
}

TEST_F(ManuelOnBlock, ClosingThePanelWhileTheSimulatorRunsEndsManuelSilently) {
  start_manuel();
  screen.request_close(panel);
  expect_silent_exit();
}

}  // namespace
