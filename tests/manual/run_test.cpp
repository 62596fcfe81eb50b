#include <gtest/gtest.h>

#include "eventually.h"
#include "IOshare.h"
#include "pixels.h"
#include "process.h"
#include "signal_table.h"
#include "xscreen.h"

#include <FL/Enumerations.H>
#include <X11/Xlib.h>
#include <array>
#include <csignal>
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

using manual_test::kInputNames;
using manual_test::kOutputNames;

constexpr int kOutputCount = 14;
using Outputs = std::array<int, kOutputCount>;

// Where each light stands on the panel, by the input it shows.
struct Light {
  const char* input;
  int x, y;
};
const Light kLights[] = {
    {"b1s", 936, 70},   {"b1e", 763, 70},   {"b2e", 763, 100},  {"b2s", 936, 100}, {"b3e", 763, 130},
    {"b3s", 936, 130},  {"p1ok", 567, 160}, {"p2ok", 763, 160}, {"p3ok", 936, 160}, {"te", 391, 10},
    {"ts", 391, 40},    {"vh", 391, 100},   {"vb", 391, 70},    {"ph", 763, 40},   {"pb", 763, 10},
    {"pp", 10, 130},    {"vide", 391, 130}, {"dc", 210, 160},   {"ac", 391, 160},  {"atu", 936, 10},
    {"init", 10, 160},  {"colle", 10, 100},
};

int input_number(const std::string& name) {
  int number = 0;
  for (const std::string& input : kInputNames) {
    if (input == name) return number;
    ++number;
  }
  throw std::invalid_argument("no input " + name);
}

const Light& light_of(const std::string& input) {
  for (const Light& light : kLights)
    if (light.input == input) return light;
  throw std::invalid_argument("no light for " + input);
}

// Where a click lands inside a button, clear of its label.
struct Spot {
  int x, y;
};
constexpr Spot kButtonMTA{14, 14};
constexpr Spot kButtonBZ3{571, 134};

// Long enough for manuel's 100 ms passes, however slow the sanitizer build.
template <class Condition> bool eventually(Condition condition, double seconds = 20) {
  return testsupport::eventually(condition, seconds, std::chrono::milliseconds(20));
}

// A block published with the simulator's table, and manuel started on it as the
// simulator starts it.
class ManuelOnBlock : public ::testing::Test {
 protected:
  // Marked for removal at once, so that the system frees the segment when its last
  // process ends, even a test that dies half-way; Linux still lets manuel attach to it.
  ManuelOnBlock() : server(input_names, output_names) { server.mark_for_removal(); }

  // manuel's windows vanish when it exits, maybe between two questions about them: such
  // a question then fails instead of ending the test program.
  void SetUp() override {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  void TearDown() override {
    if (block) shmdt(block);
  }

  // Every output slot holds 7 before manuel runs, so any write shows.
  void preset_outputs_to_7() {
    block = static_cast<ioshare::SharedBlock*>(shmat(server.memory_ident(), nullptr, 0));
    ASSERT_NE(block, reinterpret_cast<ioshare::SharedBlock*>(-1));
    for (int k = 0; k < kOutputCount; ++k) block->output_values[k] = 7;
  }

  void start_manuel() {
    // Windows are told apart by their titles only.
    ASSERT_EQ(screen.find_window("manuel", 0), 0u) << "a panel of another run is still on the display";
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

  // One input cycle: the named inputs take their values, every other input is 0.
  void publish_cycle(const std::vector<std::pair<std::string, int>>& values) {
    for (int i = 0; i < static_cast<int>(kInputNames.size()); ++i) server.setreset_input(i, 0);
    for (const auto& [name, value] : values) server.setreset_input(input_number(name), value);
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

  // Escape with the pointer on the box, as a person would press it. The box is moved to
  // its place just after it appears, so a press that went elsewhere is made again.
  void dismiss(testsupport::Window message) {
    for (int attempt = 0; attempt < 5 && manuel->running() && screen.is_viewable(message); ++attempt) {
      auto [x, y] = screen.origin(message);
      ASSERT_NO_FATAL_FAILURE(testsupport::move_pointer(screen, x + 20, y + 20));
      testsupport::press_key("Escape");
      eventually([&] { return !screen.is_viewable(message); }, 2);
    }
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
  ASSERT_NO_FATAL_FAILURE(start_manuel());
  const Light& pp = light_of("pp");
  EXPECT_TRUE(eventually([&] { return light_pixel(pp) == rgb_of(FL_BACKGROUND_COLOR); }))
      << "a light was coloured before any input cycle: " << light_pixel(pp);

  // One signal of each pair set and the other not, so that a light shown from its
  // partner's input shows; b1e's 2 is no set signal, and the timer input has no light.
  publish_cycle({{"b1s", 1}, {"b1e", 2}, {"b2s", 1}, {"b3s", 1}, {"p1ok", 1}, {"p3ok", 1}, {"te", 1},
                 {"vh", 1}, {"ph", 1}, {"pp", 1}, {"dc", 1}, {"atu", 1}, {"colle", 1}, {"timer10t", 1}});
  expect_lights({"b1s", "b2s", "b3s", "p1ok", "p3ok", "te", "vh", "ph", "pp", "dc", "atu", "colle"});

  // The next cycle turns every light over; -1 and 2 are no set signals either.
  publish_cycle({{"b1e", 1}, {"b2e", 1}, {"b3e", 1}, {"p2ok", 1}, {"ts", 1}, {"vb", 1}, {"pb", 1},
                 {"vide", 1}, {"ac", 1}, {"init", 1}, {"pp", -1}, {"atu", 2}});
  expect_lights({"b1e", "b2e", "b3e", "p2ok", "ts", "vb", "pb", "vide", "ac", "init"});
}

TEST_F(ManuelOnBlock, AClickRewritesAllThirteenOutputsAndNothingIsWrittenBefore) {
  ASSERT_NO_FATAL_FAILURE(preset_outputs_to_7());
  ASSERT_NO_FATAL_FAILURE(start_manuel());
  publish_cycle({{"pp", 1}});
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
  ASSERT_NO_FATAL_FAILURE(start_manuel());
  // The message box carries no title of its own.
  ASSERT_EQ(screen.find_window("", 0), 0u) << "an untitled window of another run is still on the display";
  server.sharing_terminate();
  testsupport::Window message = screen.find_window("", 30);
  ASSERT_NE(message, 0u) << "no message box; stderr: " << manuel->err_so_far();
  EXPECT_TRUE(manuel->running()) << "manuel did not wait for the user";

  dismiss(message);
  expect_silent_exit();
}

// Killed outright, a simulator never marks the block ended: manuel learns it from the
// block's dead creator within two seconds and ends as after a normal end.
TEST_F(ManuelOnBlock, ASimulatorKilledOutrightIsAcknowledgedAsAnEnd) {
  ChildProcess simulator({IOSHARE_PEER, "serve", "5000"});
  ASSERT_TRUE(eventually([&] { return simulator.out_so_far().find("ident=") != std::string::npos; }));
  const std::string ident = simulator.out_so_far().substr(6, simulator.out_so_far().find('\n') - 6);
  ASSERT_EQ(screen.find_window("", 0), 0u) << "an untitled window of another run is still on the display";
  manuel = std::make_unique<ChildProcess>(std::vector<std::string>{MANUEL_PATH, "-automemlink", ident});
  panel = screen.find_window("manuel", 30);
  ASSERT_NE(panel, 0u) << "no panel shown; stderr: " << manuel->err_so_far();

  kill(simulator.pid(), SIGKILL);
  testsupport::Window message = screen.find_window("", 2.5);
  EXPECT_NE(message, 0u) << "no end message within two seconds";
  if (message == 0) message = screen.find_window("", 30);
  ASSERT_NE(message, 0u) << "no message box; stderr: " << manuel->err_so_far();
  dismiss(message);
  ProcessResult result = manuel->wait(30);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "ident_mem=" + ident + "\n");
}

TEST_F(ManuelOnBlock, ThePanelOpensCentredOnThePointer) {
  ASSERT_NO_FATAL_FAILURE(testsupport::move_pointer(screen, 700, 300));
  ASSERT_NO_FATAL_FAILURE(start_manuel());
  auto [x, y] = screen.origin(panel);
  EXPECT_EQ(x + 1120 / 2, 700);
  EXPECT_EQ(y + 190 / 2, 300);
  screen.request_close(panel);
  expect_silent_exit();
}

TEST_F(ManuelOnBlock, ClosingThePanelWhileTheSimulatorRunsEndsManuelSilently) {
  ASSERT_NO_FATAL_FAILURE(start_manuel());
  screen.request_close(panel);
  expect_silent_exit();
}

}  // namespace
