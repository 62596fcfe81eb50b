// The virtual X server resets itself whenever its last client leaves and refuses new
// connections for a moment while it does so: a test program that starts just after
// another one ended, or a test whose window opens just after the previous test's
// closed, may find no display at all. One connection, waited for and then held for
// the whole test program, keeps the server from resetting under the tests.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace {

class HeldDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(display_ = XOpenDisplay(nullptr)) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(display_, nullptr) << "no X display";
  }

  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

 private:
  Display* display_ = nullptr;
};

// GoogleTest owns the environments it is given.
[[maybe_unused]] ::testing::Environment* const held_display =
    ::testing::AddGlobalTestEnvironment(new HeldDisplay);

}  // namespace
