// A widget queued by the program itself, from a timer with no event of the display
// after it, as a simulator built on the forms layer queues its buttons.
#include "afficheur.h"
#include "forms_fixture.h"
#include "formspp.h"
#include "simulator_panels.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

using formstest::Script;

// The widget that ends a waiting loop, or nullptr while its window is not shown yet.
using FindWidget = std::function<Fl_Widget*()>;

// Wakes the toolkit's wait once, from a thread of its own, unless stopped before
// `seconds`: the one wake-up of a loop that sleeps until the display's next event.
// A timer could not serve: the wait that ends at its time returns before calling it.
class WakeUpWatchdog {
 public:
  explicit WakeUpWatchdog(double seconds)
      : thread_([this, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (stop_asked_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_; }))
            return;
          fired_ = true;
          Fl::awake();
        }) {}
  ~WakeUpWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stop_asked_.notify_one();
    thread_.join();
  }
  WakeUpWatchdog(const WakeUpWatchdog&) = delete;
  WakeUpWatchdog& operator=(const WakeUpWatchdog&) = delete;

  bool fired() const { return fired_; }

 private:
  std::mutex mutex_;
  std::condition_variable stop_asked_;
  bool stopped_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;  // last: it starts once the members it uses are built
};

// Runs each waiting loop while a timer queues the widget that ends it, once its window
// is shown, and nothing else happens. A loop that looks at the queue only after the
// display's next event sees the widget when the watchdog wakes it.
class QueuedWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    formstest::initialise_forms_toolkit();
    static bool wakeable = [] {
      Fl::lock();  // opens the toolkit's channel for Fl::awake()
      return true;
    }();
    ASSERT_TRUE(wakeable);
  }

  void run_loop_until_queued(const FindWidget& find, const std::function<void()>& loop) {
    // The window's own events (mapping, drawing) are over before the widget is queued:
    // any of them would wake the loop as the watchdog does.
    Script script;
    script
        .then([&] {
          Fl_Widget* widget = find();
          if (!widget || !widget->window()->shown()) return false;
          widget->window()->wait_for_expose();
          return true;
        })
        .then([] { return !Fl::ready(); })
        .then([&] {
          find()->do_callback();
          return true;
        });
    script.start();
    bool woken_by_watchdog = false;
    {
      WakeUpWatchdog watchdog(10);
      loop();
      woken_by_watchdog = watchdog.fired();
    }
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(woken_by_watchdog) << "the queued widget was seen only when the watchdog woke the loop";
  }
};

Fl_Widget* child_labelled(Fl_Window* window, const std::string& label) {
  if (!window) return nullptr;
  for (int i = 0; i < window->children(); ++i)
    if (window->child(i)->label() && label == window->child(i)->label()) return window->child(i);
  return nullptr;
}

TEST_F(QueuedWidget, TheMessagesDialogSeesAQuitQueuedByATimer) {
  run_loop_until_queued([] { return child_labelled(formstest::shown_window("Messages"), "Quit"); },
                        [] { fl_show_Sbigmessages("texte", 40); });
}

TEST_F(QueuedWidget, TheInputPanelsCheckSeesAGoQueuedByATimer) {
  OFD_simulator_input panel(300);
  panel.add("capteur");
  int init = -1, quit = -1, values[1] = {-1};
  run_loop_until_queued([&] { return panel.go_button; },
                        [&] { panel.check(&init, &quit, values); });
  EXPECT_EQ(quit, 0);
  EXPECT_EQ(init, 0);
}

TEST_F(QueuedWidget, TheViewerSeesACancelQueuedByATimer) {
  OFD_afficheur viewer(nullptr, 0);
  std::string lines[] = {"ligne"};
  run_loop_until_queued([&] { return viewer.cancel_button; },
                        [&] { viewer.activation(lines, 1, "document", ""); });
  EXPECT_FALSE(viewer.window->shown());
}

}  // namespace
