// A small window telling the user that work is in progress: on screen once the
// constructor returns, gone with the form.
#pragma once

#include <memory>
#include <string>

class Fl_Widget;
class Fl_Window;

class OFD_wait_form {
 public:
  explicit OFD_wait_form(const std::string& message);
  ~OFD_wait_form();
  OFD_wait_form(const OFD_wait_form&) = delete;
  OFD_wait_form& operator=(const OFD_wait_form&) = delete;

  Fl_Window* window;
  Fl_Widget* text;

 private:
  std::unique_ptr<Fl_Window> own_window_;
};
