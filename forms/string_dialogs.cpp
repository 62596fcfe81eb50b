#include "formspp.h"

#include "Stringpp.h"

#include <FL/Fl_Browser.H>
#include <FL/Fl_Input_.H>
#include <FL/fl_ask.H>
#include <FL/forms.H>

#include <memory>

namespace {

// The toolkit takes C strings; the copy lives as long as the call that needs it.
std::unique_ptr<char[]> c_copy(const std::string& s) { return std::unique_ptr<char[]>(Stoa(s)); }

}  // namespace

// Every text goes as the argument of "%s", never as the format itself.

void fl_show_Smessages(const std::string& text) { fl_message("%s", c_copy(text).get()); }

void fl_show_Salert(const std::string& text) { fl_alert("%s", c_copy(text).get()); }

int fl_show_Squestion(const std::string& text, int) {
  return fl_choice("%s", fl_no, fl_yes, nullptr, c_copy(text).get());
}

std::string fl_show_Sinput(const std::string& prompt, const std::string& default_text) {
  const char* confirmed = fl_input("%s", c_copy(default_text).get(), c_copy(prompt).get());
  return confirmed ? std::string(confirmed) : std::string();
}

void fl_add_browser_Sline(Fl_Widget* browser, const std::string& line) {
  static_cast<Fl_Browser*>(browser)->add(c_copy(line).get());
}

void fl_replace_browser_Sline(Fl_Widget* browser, int line_number, const std::string& line) {
  static_cast<Fl_Browser*>(browser)->text(line_number, c_copy(line).get());
}

void fl_set_Sinput(Fl_Widget* input, const std::string& text) {
  static_cast<Fl_Input_*>(input)->value(c_copy(text).get());
}

void fl_set_object_Slabel(Fl_Widget* widget, const std::string& text, int length) {
  const bool cut = length >= 0 && static_cast<std::string::size_type>(length) < text.size();
  widget->copy_label(c_copy(cut ? text.substr(0, length) : text).get());
}

Fl_Widget* fl_add_Stext(Fl_Boxtype box, int x, int y, int w, int h, const std::string& text) {
  // The widget owns a copy of its label, so that deleting it frees the text as well.
  auto* widget = new Fl_FormsText(box, x, y, w, h);
  widget->copy_label(c_copy(text).get());
  widget->align(FL_ALIGN_LEFT);
  return widget;
}
