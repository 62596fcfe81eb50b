#include <gtest/gtest.h>

#include "IOshare.h"
#include "activation.h"
#include "signal_table.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <algorithm>
#include <list>
#include <string>
#include <vector>

namespace {

// What the message box said, read from inside the toolkit's own wait for the user.
struct MessageSeen {
  std::vector<std::string> texts;
  int looks = 0;
};

constexpr double kLookInterval = 0.05;
constexpr int kMostLooks = 600;

bool is_panel(const Fl_Window& window) { return window.label() && std::string(window.label()) == "manuel"; }

// Reads the texts of the first shown window that is not the panel, then closes it as
// Escape does, which ends the wait for the user.
void read_and_dismiss_message(void* data) {
  auto& seen = *static_cast<MessageSeen*>(data);
  for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
    if (is_panel(*window)) continue;
    for (int i = 0; i < window->children(); ++i)
      if (window->child(i)->label()) seen.texts.push_back(window->child(i)->label());
    window->do_callback();
    return;
  }
  if (++seen.looks < kMostLooks) Fl::repeat_timeout(kLookInterval, read_and_dismiss_message, data);
}

TEST(ManuelEnd, TheSimulatorsEndIsAnnouncedWithTheIso88591TextAndTwoEmptyLines) {
  std::list<std::string> inputs = manual_test::kInputNames;
  std::list<std::string> outputs = manual_test::kOutputNames;
  IOsharemem_server server(inputs, outputs);
  server.mark_for_removal();
  IOsharemem_client client(server.memory_ident());
  server.sharing_terminate();

  MessageSeen seen;
  Fl::add_timeout(kLookInterval, read_and_dismiss_message, &seen);
  char program[] = "manuel";
  char* argv[] = {program, nullptr};
  activation(1, argv, &client);
  Fl::remove_timeout(read_and_dismiss_message, &seen);

  const std::string expected = "terminaison re\xE7ue ...\n\n";
  EXPECT_EQ(std::count(seen.texts.begin(), seen.texts.end(), expected), 1)
      << "texts shown: " << ::testing::PrintToString(seen.texts);
}

}  // namespace
