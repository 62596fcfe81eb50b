/*
 * A paged viewer for a list of text lines. The constructor builds the form once. activation
 * disables the parent, builds display, print and text filters over the lines, and runs a loop that
 * dispatches queued button presses until cancel is pressed or the window closes. visu_page fills
 * the browser with the display filter's current page and updates the page label and the page
 * input. Pages are counted from 0 in the code and shown from 1; nb_pages gives the last page
 * index, not a count.
 */
#include "afficheur.h"
#include "formspp.h"
#include "list_String.h"
#include "queued_widget.h"
#include "Stringpp.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/forms.H>

namespace {

constexpr std::size_t kWidestBrowserLine = 161;  // characters the browser shows on one line

Fl_Widget* add_button(int x, int y, int w, int h, const char* label) {
  Fl_Widget* button = fl_add_button(FL_NORMAL_BUTTON, x, y, w, h, label);
  button->labelfont(FL_TIMES);
  button->labelsize(10);
  return button;
}

// Adds a browser line per piece of at most 161 characters, nothing dropped.
void add_split_line(Fl_Browser& browser, const std::string& line) {
  // An empty line still takes one browser row, because the loop below would add nothing for it.
  if (line.empty()) {
    browser.add("", nullptr);
    return;
  }
  // A 350-character line gives pieces starting at 0, 161 and 322, of 161, 161 and 28 characters.
  for (std::size_t start = 0; start < line.size(); start += kWidestBrowserLine)
    browser.add(line.substr(start, kWidestBrowserLine).c_str(), nullptr);
}

}  // namespace

OFD_afficheur::OFD_afficheur(Fl_Window* parent, int english) : english(english), parent(parent) {
  window.reset(fl_bgn_form(FL_NO_BOX, 820, 500));
  fl_add_box(FL_UP_BOX, 0, 0, 820, 500, "");
  browser = fl_add_browser(FL_HOLD_BROWSER, 10, 50, 800, 370, "");
  browser->box(FL_DOWN_BOX);
  browser->color(FL_BACKGROUND_COLOR);
  browser->labelfont(FL_TIMES);
  title_label = fl_add_text(FL_NO_BOX, 230, 20, 310, 20, "");
  title_label->labelsize(12);
  title_label->align(FL_ALIGN_INSIDE);
  title_label->labelfont(FL_HELVETICA_BOLD);
  page_label = fl_add_text(FL_NO_BOX, 80, 20, 120, 20, "");
  page_label->align(FL_ALIGN_LEFT);
  // Each label goes through text, which picks the English wording when english is nonzero.
  next_button = add_button(270, 430, 120, 20, text("page suivante", "next page"));
  previous_button = add_button(270, 460, 120, 20, text("page precedente", "previous page"));
  cancel_button = add_button(40, 430, 90, 50, text("ANNULER", "CANCEL"));
  pdf_button = add_button(460, 430, 100, 50, text("fichier pdf", "pdf file"));
  text_button = add_button(660, 430, 100, 50, text("fichier texte", "text file"));
  page_input = fl_add_input(FL_NORMAL_INPUT, 150, 445, 40, 20, "");
  go_button = fl_add_button(FL_NORMAL_BUTTON, 190, 445, 20, 20, "");
  fl_end_form();
}

const char* OFD_afficheur::text(const char* french, const char* english_text) const {
  return english ? english_text : french;
}

void OFD_afficheur::activation(std::list<std::string>& lines, const std::string& title,
                               const std::string& viewer) {
  set_parent_active(false);
  // The converted array lives in this unique_ptr until run_until_cancelled returns; the filters
  // built over it are reset before that return. On a null result the parent is enabled again and
  // nothing is shown.
  std::unique_ptr<std::string[]> array(array_convert(lines));
  if (!array) {
    set_parent_active(true);
    return;
  }
  run_until_cancelled(array.get(), int(lines.size()), title, viewer);
}

void OFD_afficheur::activation(std::string* lines, int count, const std::string& title,
                               const std::string& viewer) {
  set_parent_active(false);
  if (!lines) {
    set_parent_active(true);
    return;
  }
  run_until_cancelled(lines, count, title, viewer);
}

// A program without a window of its own may give no parent.
void OFD_afficheur::set_parent_active(bool active) {
  if (!parent) return;
  if (active)
    parent->activate();
  else
    parent->deactivate();
}

void OFD_afficheur::run_until_cancelled(std::string* lines, int count, const std::string& title,
                                        const std::string& viewer) {
  pdf_viewer = viewer;
  current_page = 0;
  // All three filters get the same lines and count. They are reset at the end, so none of them
  // keeps pointing at lines the caller may free.
  display_filter = std::make_unique<OFD_afficheur_filtre_affichage>(lines, count);
  print_filter = std::make_unique<OFD_afficheur_filtre_impression>(lines, count);
  text_filter = std::make_unique<OFD_afficheur_filtre_texte>(lines, count);
  visu_page();
  fl_set_object_Slabel(title_label, title, 81);
  fl_show_form(window.get(), FL_PLACE_MOUSE, FL_TRANSIENT, "");

  // The window closed by the window manager ends the activation as cancel does: the
  // user could not reach the cancel button any more.
  bool cancelled = false;
  while (!cancelled && window->shown()) {
    // This blocks until some widget is queued; a widget not tested below, such as page_input, just
    // brings the loop round again.
    Fl_Widget* object = wait_for_queued_widget();
    if (object == previous_button) page_precedente();
    else if (object == next_button) page_suivante();
    else if (object == pdf_button) fichier_pdf();
    else if (object == text_button) fichier_texte();
    else if (object == go_button) page_numero(Stol(page_input->value()) - 1);
    else if (object == cancel_button) cancelled = true;
  }

  // The parent is enabled again only after the window is hidden, so the two are never usable at
  // once.
  window->hide();
  set_parent_active(true);
  display_filter.reset();
  print_filter.reset();
  text_filter.reset();
}

void OFD_afficheur::visu_page() {
  const std::string page = display_filter->visu_page(current_page);
  browser->clear();
  std::size_t start = 0;
  // The page is split on '\n'. For "a\nb\n" this gives rows a and b; the trailing piece is added
  // only when start < size, so no empty last row appears.
  for (std::size_t end = page.find('\n'); end != std::string::npos; end = page.find('\n', start)) {
    add_split_line(*browser, page.substr(start, end - start));
    start = end + 1;
  }
  if (start < page.size()) add_split_line(*browser, page.substr(start));
  browser->show();
  // For current_page 2 and nb_pages 4 the label reads "page 3 / 5".
  fl_set_object_Slabel(page_label,
                       "page " + unslong2S(current_page + 1) + " / " +
                           unslong2S(display_filter->nb_pages() + 1) + "    ",
                       25);
  fl_set_Sinput(page_input, unslong2S(current_page + 1));
}

void OFD_afficheur::page_numero(int n) {
  // Index nb_pages is itself a valid page, the last one.
  if (n < 0 || n > display_filter->nb_pages()) return;
  current_page = n;
  visu_page();
}

void OFD_afficheur::page_suivante() {
  // Moving forward stops at index nb_pages, and moving back stops at 0.
  if (current_page < display_filter->nb_pages()) {
    ++current_page;
    visu_page();
  }
}

void OFD_afficheur::page_precedente() {
  if (current_page > 0) {
    --current_page;
    visu_page();
  }
}
