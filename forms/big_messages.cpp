#include "formspp.h"
#include "queued_widget.h"

#include "Stringpp.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include <fstream>
#include <memory>

namespace {

// One browser line per newline-separated piece; a trailing newline adds no line.
void add_lines(Fl_Widget* browser, const std::string& text) {
  std::string rest;
  fl_add_browser_Sline(browser, next_record(text, '\n', rest));
  while (!rest.empty()) {
    std::string after;  // a separate string: reading and writing `rest` at once loses a piece
    fl_add_browser_Sline(browser, next_record(rest, '\n', after));
    rest = after;
  }
}

void save_to_chosen_file(const std::string& text) {
  const char* name = fl_show_file_selector("save message", "", "*.txt", "");
  if (!name) return;
  // A file that cannot be written is skipped silently; the dialog stays open.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

void fl_show_Sbigmessages(const std::string& text, int width) {
  auto window = std::make_unique<Fl_Window>(6 * width + 10, 570, "Messages");
  auto* browser = new Fl_Multi_Browser(5, 10, 6 * width, 500);
  auto* quit = new Fl_Button(250, 530, 50, 30, "Quit");
  auto* save = new Fl_Button(80, 530, 50, 30, "save");
  window->end();
  window->set_modal();
  add_lines(browser, text);
  window->show();

  // Waits for events instead of polling, so that an open dialog keeps no processor busy.
  for (;;) {
    Fl_Widget* entry = wait_for_queued_widget();
    if (entry == quit || !window->shown()) break;
    if (entry == save) save_to_chosen_file(text);
  }
}
