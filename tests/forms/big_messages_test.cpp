/*
 * Tests fl_show_Sbigmessages, a modal "Messages" dialog, by acting as a user from the toolkit's
 * timer while the dialog's own loop blocks the test. Each test builds a Script whose steps wait
 * for the window, record or click what it shows, and finally close it. The dialog call returns
 * only after that close, so the test checks what the steps recorded afterwards. The whole suite
 * runs in a fresh temporary directory, which becomes the directory the save chooser opens in and
 * where saved files land.
 */
#include <gtest/gtest.h>

#include "forms_fixture.h"
#include "formspp.h"
#include "process.h"
#include "xscreen.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using formstest::Script;
using formstest::shown_window;

// What the "Messages" window showed while it was open.
struct Seen {
  // -1 marks a value never filled in; for example browser_width stays -1 when the window has no
  // browser child.
  int window_width = -1;
  int browser_width = -1;
  std::vector<std::string> lines;
  int quit_x = -1;
};

// Searches only the direct children of the window, not nested groups; the first child whose label
// matches exactly wins, and children without a label are skipped.
Fl_Widget* child_labelled(Fl_Window* window, const std::string& label) {
  for (int i = 0; i < window->children(); ++i) {
    const char* l = window->child(i)->label();
    if (l && label == l) return window->child(i);
  }
  return nullptr;
}

// dynamic_cast yields null for every other widget type, so this returns the first direct child
// that is a browser.
Fl_Browser* browser_of(Fl_Window* window) {
  for (int i = 0; i < window->children(); ++i)
    if (auto* b = dynamic_cast<Fl_Browser*>(window->child(i))) return b;
  return nullptr;
}

Seen look_at(Fl_Window* window) {
  Seen seen;
  seen.window_width = window->w();
  Fl_Browser* browser = browser_of(window);
  if (browser) {
    seen.browser_width = browser->w();
    // Browser lines are numbered from 1, so the loop runs from 1 to size() inclusive.
    for (int i = 1; i <= browser->size(); ++i) seen.lines.push_back(browser->text(i));
  }
  if (Fl_Widget* quit = child_labelled(window, "Quit")) seen.quit_x = quit->x();
  return seen;
}

// In a directory of its own, where the file chooser opens.
class BigMessages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp replaces the trailing six X's in place, so it needs the writable buffer that data()
    // gives.
    std::string pattern = testing::TempDir() + "big_messages_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    // The previous directory is kept so that TearDownTestSuite can return to it.
    ASSERT_NE(getcwd(previous_directory, sizeof previous_directory), nullptr);
    ASSERT_EQ(chdir(directory.c_str()), 0);
  }
  static void TearDownTestSuite() { ASSERT_EQ(chdir(previous_directory), 0); }
  void SetUp() override { formstest::initialise_forms_toolkit(); }

  // Stores the window in messages as a side effect; the later steps use it, so this step must
  // succeed first.
  bool messages_shown() { return (messages = shown_window("Messages")) != nullptr; }
  bool press(const char* label) {
    formstest::click_widget(screen, child_labelled(messages, label));
    return true;
  }
  // "Quit" stands at x = 250 whatever the width: up to 40 characters it lies outside
  // the window, and the user closes the window through the window manager.
  bool close_messages() {
    // The check treats Quit as 50 pixels wide: at width 40 the window is 6*40+10 = 250 and 250+50
    // = 300 > 250, so the close is requested from the window manager; at width 80 the window is
    // 490 and Quit is pressed.
    if (child_labelled(messages, "Quit")->x() + 50 <= messages->w()) return press("Quit");
    screen.request_close(formstest::xid(messages));
    return true;
  }

  static std::string directory;
  static char previous_directory[4096];
  testsupport::XScreen screen;
  Fl_Window* messages = nullptr;
};

// Static members are defined out of class; previous_directory is a fixed buffer that getcwd fills.
std::string BigMessages::directory;
char BigMessages::previous_directory[4096];

TEST_F(BigMessages, ShowsOneLinePerPieceInAWindowSixPixelsPerCharacterWide) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // The cases pin line splitting: the empty piece between two newlines stays a line, a trailing
  // newline adds none, empty text gives one empty line, and % sequences show literally.
  const std::vector<Case> cases = {
      {"a\n\nb", 40, {"a", "", "b"}},
      {"one line", 40, {"one line"}},
      {"trailing\n", 40, {"trailing"}},
      {"", 40, {""}},
      {"100% %s %d\nnext", 30, {"100% %s %d", "next"}},
      {"wide\nenough for Quit", 80, {"wide", "enough for Quit"}},
  };
  for (const Case& c : cases) {
    Seen seen;
    Script script;
    script.then([&] { return messages_shown(); })
        .then([&] {
          seen = look_at(messages);
          return close_messages();
        });
    script.start();
    // Blocks in the dialog's loop while the script's timer runs the steps, and returns once the
    // window is closed.
    fl_show_Sbigmessages(c.text, c.width);
    EXPECT_TRUE(script.finished()) << c.text;
    EXPECT_EQ(seen.lines, c.lines) << c.text;
    // For example, width 40 gives a 250-pixel window around a 240-pixel browser.
    EXPECT_EQ(seen.window_width, 6 * c.width + 10) << c.text;
    EXPECT_EQ(seen.browser_width, 6 * c.width) << c.text;
    // The dialog must really be gone before the next case opens a new one.
    EXPECT_EQ(shown_window("Messages"), nullptr);
  }
}

TEST_F(BigMessages, ANarrowWindowLeavesQuitOutsideAndClosesThroughTheWindowManager) {
  Seen seen;
  Script script;
  script.then([&] { return messages_shown(); })
      .then([&] {
        seen = look_at(messages);
        screen.request_close(formstest::xid(messages));
        return true;
      });
  script.start();
  fl_show_Sbigmessages("x", 20);
  EXPECT_TRUE(script.finished());
  // 6*20+10 = 130, so Quit at x = 250 stands wholly outside the window.
  EXPECT_EQ(seen.window_width, 130);
  EXPECT_EQ(seen.quit_x, 250);
}

Fl_Input* name_field(Fl_Group* group) {
  for (int i = 0; i < group->children(); ++i) {
    if (auto* field = dynamic_cast<Fl_Input*>(group->child(i))) return field;
    if (Fl_Group* inner = group->child(i)->as_group())
      if (Fl_Input* field = name_field(inner)) return field;
  }
  return nullptr;
}

// As a user does: a click into the chooser's name field, which shows a path in the
// chooser's directory (the current one); the name after the last '/' rubbed out, the
// new name typed, Return.
bool choose_file(testsupport::XScreen& screen, const std::string& name) {
  Fl_Window* chooser = shown_window("save message");
  // Returning false makes the step retry until the chooser exists, is visible and has no pending
  // damage.
  if (!chooser || !chooser->visible() || chooser->damage()) return false;
  Fl_Input* field = name_field(chooser);
  formstest::click_widget(screen, field);
  testsupport::press_key("End");
  const std::string shown = field->value();
  // With the cursor at End, each BackSpace removes one character after the last '/';
  // "/tmp/d/x.txt" takes 5. Without a '/', rfind gives npos, npos + 1 wraps to 0, and the whole
  // value is erased.
  for (std::size_t i = shown.rfind('/') + 1; i < shown.size(); ++i) testsupport::press_key("BackSpace");
  formstest::type_text(name);
  testsupport::press_key("Return");
  return true;
}

TEST_F(BigMessages, SaveWritesTheTextAsGivenIntoTheChosenFile) {
  const std::string path = directory + "/saved.txt";
  Script script;
  bool chooser_closed = false;
  script.then([&] { return messages_shown(); })
      .then([&] { return press("save"); })
      .then([&] { return choose_file(screen, "saved.txt"); })
      .then([&] { return (chooser_closed = shown_window("save message") == nullptr); })
      .then([&] { return close_messages(); });
  script.start();
  fl_show_Sbigmessages("a\n\nb", 40);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(chooser_closed);
  // The file must hold the text exactly as given, including the blank line.
  EXPECT_EQ(testsupport::read_file(path), "a\n\nb");
}

TEST_F(BigMessages, AFileThatCannotBeWrittenIsSkippedAndTheDialogStaysOpen) {
  bool open_after_save = false;
  Script script;
  script.then([&] { return messages_shown(); })
      .then([&] { return press("save"); })
      .then([&] { return choose_file(screen, "no_such_directory/m.txt"); })
      .then([&] {
        // Looks at the dialog only once the chooser has closed.
        if (shown_window("save message")) return false;
        open_after_save = messages->shown();
        return close_messages();
      });
  script.start();
  fl_show_Sbigmessages("kept", 40);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(open_after_save);
  // The failed save must not have created the missing directory.
  EXPECT_EQ(access((directory + "/no_such_directory").c_str(), F_OK), -1);
}

// The open dialog waits for the user without using the processor: over a second of
// waiting the process spends a small fraction of that in CPU time.
TEST_F(BigMessages, WaitingForTheUserTakesNoProcessorTime) {
  std::clock_t waiting_from = 0;
  double cpu_seconds = -1;
  Script script;
  script.then([&] {
          if (!messages_shown()) return false;
          // std::clock counts processor time used by the process, not time on the wall.
          waiting_from = std::clock();
          return true;
        })
      .then([&] {
        // A static counter keeps its count between calls; at the script's 50 ms interval, 20 ticks
        // is about one second.
        static int ticks = 0;
        return ++ticks >= 20;  // one second of waiting, woken only by this timer
      })
      .then([&] {
        cpu_seconds = double(std::clock() - waiting_from) / CLOCKS_PER_SEC;
        return close_messages();
      });
  script.start();
  fl_show_Sbigmessages("waiting", 40);
  ASSERT_TRUE(script.finished());
  // Below a quarter of a second of CPU over about one second of waiting.
  EXPECT_LT(cpu_seconds, 0.25);
}

}  // namespace
