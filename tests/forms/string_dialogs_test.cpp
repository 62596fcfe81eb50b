/*
 * Tests the forms wrappers that take std::string: the message, alert, question, text, int and
 * double dialogs, and the setters for browser lines, inputs, labels and text objects. run_box
 * queues a Script step that waits for the modal box and records its labels and its input field's
 * opening text. The step then acts out clicks, keys or typing. After that, open() runs the dialog
 * until those acts close it. The texts carry % sequences to show they are displayed and returned
 * literally, never read as printf formats.
 */
#include <gtest/gtest.h>

#include "forms_fixture.h"
#include "formspp.h"
#include "xscreen.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>
#include <functional>
#include <string>
#include <vector>

namespace {

using formstest::Script;

// Returns the first modal, visible window with nothing left to redraw, so the box is already drawn
// before it is read or clicked.
Fl_Window* shown_modal() {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->modal() && w->visible() && !w->damage()) return w;
  return nullptr;
}

// Depth-first through nested groups, testing each child before descending into it; the group
// passed in is never tested itself.
template <class Wanted>
Wanted* find_child(Fl_Group* group, const std::function<bool(Wanted*)>& match) {
  for (int i = 0; i < group->children(); ++i) {
    if (auto* w = dynamic_cast<Wanted*>(group->child(i)); w && match(w)) return w;
    if (Fl_Group* inner = group->child(i)->as_group())
      if (Wanted* found = find_child<Wanted>(inner, match)) return found;
  }
  return nullptr;
}

// A widget with a null label never matches.
bool labelled(Fl_Widget* w, const std::string& label) { return w->label() && label == w->label(); }

// What a user saw in a modal box, and what he did there.
struct BoxSeen {
  std::vector<std::string> labels;
  std::string field;  // the input field's text on opening
};

// The user's part in one modal box: "click:<label>", "key:<key>" or "type:<text>",
// acted out on the box once it is on screen.
void act_in_box(testsupport::XScreen& screen, Fl_Window* box, const std::vector<std::string>& acts) {
  // Screen position of the box's X window, used to put the pointer inside it.
  auto [ox, oy] = screen.origin(formstest::xid(box));
  testsupport::move_pointer(screen, ox + 5, oy + 5);  // keys go to the window under the pointer
  for (const std::string& act : acts) {
    // Everything after the first colon, so "key:ctrl+a" gives "ctrl+a" and "type:a:b" gives "a:b".
    const std::string what = act.substr(act.find(':') + 1);
    // rfind(prefix, 0) == 0 is a starts-with test; any act that is neither click nor key is typed.
    if (act.rfind("click:", 0) == 0)
      formstest::click_widget(screen, find_child<Fl_Widget>(box, [&](Fl_Widget* w) { return labelled(w, what); }));
    else if (act.rfind("key:", 0) == 0)
      testsupport::press_key(what);
    else
      formstest::type_text(what);
  }
}

BoxSeen run_box(const std::function<void()>& open, const std::vector<std::string>& acts) {
  testsupport::XScreen screen;
  BoxSeen seen;
  Script script;
  // Returns false while no modal box is up, so the step runs again later; match always returns
  // false, so every widget in the box is visited.
  script.then([&] {
    Fl_Window* box = shown_modal();
    if (!box) return false;
    find_child<Fl_Widget>(box, [&](Fl_Widget* w) {
      if (w->label()) seen.labels.push_back(w->label());
      // Read before any act, so field holds the text the dialog opened with.
      if (auto* field = dynamic_cast<Fl_Input*>(w)) seen.field = field->value();
      return false;
    });
    act_in_box(screen, box, acts);
    return true;
  });
  script.start();
  // Runs the dialog until the acts close it; if the step never ran, finished() is false.
  open();
  EXPECT_TRUE(script.finished());
  return seen;
}

bool shows(const BoxSeen& seen, const std::string& text) {
  for (const std::string& l : seen.labels)
    if (l == text) return true;
  return false;
}

class StringDialogs : public ::testing::Test {
 protected:
  void SetUp() override { formstest::initialise_forms_toolkit(); }
};

TEST_F(StringDialogs, MessageAndAlertShowTheTextLiterally) {
  // Holds %s, %d and %n, which must appear as written in the box.
  const std::string text = "100% done, %s %d %n";
  EXPECT_TRUE(shows(run_box([&] { fl_show_Smessages(text); }, {"key:Return"}), text));
  EXPECT_TRUE(shows(run_box([&] { fl_show_Salert(text); }, {"key:Return"}), text));
}

TEST_F(StringDialogs, QuestionIsOneOnlyForYes) {
  struct Case {
    std::vector<std::string> acts;
    int expected;
  };
  // Only a Yes click answers 1; No and Escape both answer 0.
  const std::vector<Case> cases = {{{"click:Yes"}, 1}, {{"click:No"}, 0}, {{"key:Escape"}, 0}};
  for (const Case& c : cases) {
    int answer = -1;
    BoxSeen seen = run_box([&] { answer = fl_show_Squestion("Continue at 50%?", 0); }, c.acts);
    EXPECT_EQ(answer, c.expected) << c.acts[0];
    EXPECT_TRUE(shows(seen, "Continue at 50%?"));
  }
}

TEST_F(StringDialogs, InputGivesTheConfirmedTextOrNothingWhenCancelled) {
  struct Case {
    std::vector<std::string> acts;
    std::string expected;
  };
  // Return keeps the default, ctrl+a selects it all so typing replaces it, and Escape cancels with
  // an empty answer.
  const std::vector<Case> cases = {
      {{"key:Return"}, "default %s"},
      {{"key:ctrl+a", "type:typed 5%", "key:Return"}, "typed 5%"},
      {{"key:ctrl+a", "type:typed", "key:Escape"}, ""},
  };
  for (const Case& c : cases) {
    std::string answer = "unset";
    BoxSeen seen = run_box([&] { answer = fl_show_Sinput("Name %d:", "default %s"); }, c.acts);
    EXPECT_EQ(answer, c.expected) << c.acts.back();
    EXPECT_TRUE(shows(seen, "Name %d:"));
    // The field opens with the default text verbatim, % sequence included.
    EXPECT_EQ(seen.field, "default %s");
  }
}

TEST_F(StringDialogs, NumberBoxesReadTheNumberAtTheStartOfTheConfirmedText) {
  struct Case {
    const char* label;
    std::function<double()> open;
    std::string opening_text;
    std::vector<std::string> acts;
    double expected;
  };
  // 1e100 as the nearest double holds it, every digit written out.
  const std::string big =
      "10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104.000000";
  const std::vector<std::string> confirm = {"key:Return"};
  // Ints open in plain decimal ("42") and doubles with six decimals ("2.500000"); leading spaces
  // are skipped and the number before trailing letters is read, so " -3.25e1x" gives -32.5.
  const std::vector<Case> cases = {
      {"int as shown", [] { return fl_show_int("count %d", 42); }, "42", confirm, 42},
      {"int before letters", [] { return fl_show_int("count", 42); }, "42",
       {"key:ctrl+a", "type: 12abc", "key:Return"}, 12},
      // Text that does not begin with a number gives the default back.
      {"int from no number", [] { return fl_show_int("count", 42); }, "42",
       {"key:ctrl+a", "type:abc", "key:Return"}, 42},
      {"int cancelled", [] { return fl_show_int("count", 42); }, "42",
       {"key:ctrl+a", "type:7", "key:Escape"}, 42},
      {"double six decimals", [] { return fl_show_double(std::string("x %f"), 2.5); }, "2.500000",
       confirm, 2.5},
      {"double in full fixed notation", [] { return fl_show_double("x", 1e100); }, big, confirm, 1e100},
      {"double before letters", [] { return fl_show_double("x", 2.5); }, "2.500000",
       {"key:ctrl+a", "type: -3.25e1x", "key:Return"}, -32.5},
      {"double from no number", [] { return fl_show_double(std::string("x"), 2.5); }, "2.500000",
       {"key:ctrl+a", "type:x1", "key:Return"}, 2.5},
      {"double cancelled", [] { return fl_show_double("x", 2.5); }, "2.500000",
       {"key:ctrl+a", "type:9", "key:Escape"}, 2.5},
  };
  for (const Case& c : cases) {
    double answer = -1;
    BoxSeen seen = run_box([&] { answer = c.open(); }, c.acts);
    EXPECT_EQ(seen.field, c.opening_text) << c.label;
    EXPECT_EQ(answer, c.expected) << c.label;
  }
}

TEST_F(StringDialogs, WidgetTextsAreSetFromStrings) {
  Fl_Window window(300, 200, "string widgets");
  auto* browser = new Fl_Browser(10, 10, 100, 100);
  auto* field = new Fl_Input(150, 10, 100, 20);
  auto* box = new Fl_Box(150, 40, 100, 20);
  // Adds an Fl_FormsText to the open window with the given box and a left alignment.
  Fl_Widget* text = fl_add_Stext(FL_DOWN_BOX, 150, 70, 100, 20, "50% %s");
  window.end();

  fl_add_browser_Sline(browser, "first %d");
  fl_add_browser_Sline(browser, "second");
  // Browser lines are numbered from 1, so this replaces "first %d".
  fl_replace_browser_Sline(browser, 1, "replaced");
  ASSERT_EQ(browser->size(), 2);
  EXPECT_STREQ(browser->text(1), "replaced");
  EXPECT_STREQ(browser->text(2), "second");

  fl_set_Sinput(field, "typed %s");
  EXPECT_STREQ(field->value(), "typed %s");

  struct LabelCase {
    int length;
    const char* expected;
  };
  // Length 3 keeps "Bon", 0 gives an empty label, and -1 or any length of 7 or more keeps the
  // whole word.
  for (const LabelCase& c : std::vector<LabelCase>{{3, "Bon"}, {0, ""}, {-1, "Bonjour"}, {7, "Bonjour"}, {100, "Bonjour"}}) {
    std::string label = "Bonjour";
    fl_set_object_Slabel(box, label, c.length);
    // Reassigning the source string after the call leaves the label intact.
    label = "changed";  // the widget keeps a copy
    EXPECT_STREQ(box->label(), c.expected) << c.length;
  }

  ASSERT_NE(dynamic_cast<Fl_FormsText*>(text), nullptr);
  EXPECT_EQ(text->parent(), &window);
  EXPECT_EQ(text->box(), FL_DOWN_BOX);
  EXPECT_EQ(text->align(), FL_ALIGN_LEFT);
  EXPECT_STREQ(text->label(), "50% %s");
  EXPECT_EQ(text->x(), 150);
  EXPECT_EQ(text->y(), 70);
}

}  // namespace
