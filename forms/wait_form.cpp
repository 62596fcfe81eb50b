#include "formspp.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

OFD_wait_form::OFD_wait_form(const std::string& message)
    : own_window_(std::make_unique<Fl_Window>(600, 60)) {
  window = own_window_.get();
  window->box(FL_NO_BOX);
  new Fl_Box(FL_UP_BOX, 0, 0, 600, 60, "");
  text = fl_add_text(FL_NO_BOX, 10, 10, 580, 40, nullptr);
  text->copy_label(message.c_str());
  text->align(FL_ALIGN_INSIDE);
  text->labelsize(FL_NORMAL_SIZE);
  fl_end_form();
  fl_show_form(window, FL_PLACE_SIZE, FL_TRANSIENT, "travail en cours ...");
  // The caller starts its work as soon as this returns: the form must be painted by then.
  window->wait_for_expose();
  Fl::check();
}

// The form owns its window, so that the widgets and the message go with it.
OFD_wait_form::~OFD_wait_form() { window->hide(); }
