/*
 * Drives the viewer window through scripted user input and checks what it shows, how it pages,
 * what its buttons export and what happens when an export cannot be written. The ViewerTest
 * fixture shows a parent window and moves into a fresh temporary folder, so the tmp files land
 * there. activate starts a Script whose steps return false while what they wait for is not there
 * yet. It then runs the blocking activation and checks that the window closed and the parent is
 * active again.
 */
#include "afficheur_documents.h"
#include "forms_fixture.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace afficheur_test;
using formstest::Script;

// Two pages: a table of 77 rows, then a column line and a line of 390 characters.
std::vector<std::string> two_page_document() {
  // 77 rows fill page one. Page two holds the "#C 400 " column line and one cell of 390
  // characters, too long for one browser line.
  std::vector<std::string> lines = {"#C 5 10 "};
  for (int i = 0; i < 77; ++i) lines.push_back("r" + std::to_string(i) + "#-v" + std::to_string(i));
  lines.push_back("#C 400 ");
  // 160 + 161 + 69 = 390 characters, in three runs of different letters so that the wrap points
  // show.
  lines.push_back(std::string(160, 'y') + std::string(161, 'z') + std::string(69, 'w'));
  return lines;
}

std::string label_of(const Fl_Widget* widget) { return widget->label() ? widget->label() : ""; }

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    formstest::initialise_forms_toolkit();
    parent_ = std::make_unique<Fl_Window>(20, 20, 200, 100, "viewer parent");
    parent_->end();
    parent_->show();
    // The working directory is kept so that TearDown can return to it; the tests then run in dir_.
    ASSERT_TRUE(getcwd(home_, sizeof home_));
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(home_), 0);
    parent_->hide();
  }

  // Runs an activation while the script plays the user; a script stuck for a minute
  // fails the test and closes every window so that the activation ends.
  void activate(OFD_afficheur& viewer, std::vector<std::string> lines, const std::string& program,
                Script& script) {
    viewer_ = &viewer;
    script.start();
    Fl::add_timeout(60, give_up, this);
    // The activation runs until the viewer window closes, and the script acts from inside it.
    viewer.activation(lines.data(), int(lines.size()), "Titre du document", program);
    Fl::remove_timeout(give_up, this);
    EXPECT_TRUE(script.finished()) << "the script did not run to its end";
    EXPECT_FALSE(viewer.window->shown());
    EXPECT_TRUE(parent_->active()) << "the parent stays inactive after the activation";
  }

  static void give_up(void* data) {
    ADD_FAILURE() << "script stuck";
    auto* test = static_cast<ViewerTest*>(data);
    // Hiding takes a window off the list of shown windows, so the loop restarts from the first one
    // until none is left.
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::first_window()) w->hide();
    test->viewer_->window->hide();
  }

  // Script steps.
  std::function<bool()> click(Fl_Widget* widget) {
    return [this, widget] {
      formstest::click_widget(screen_, widget);
      return true;
    };
  }
  std::function<bool()> type_page(const std::string& number) {
    return [this, number] {
      formstest::click_widget(screen_, viewer_->page_input);
      // End, then four BackSpaces, clear up to four characters already in the field before the
      // number is typed.
      testsupport::press_key("End");
      for (int i = 0; i < 4; ++i) testsupport::press_key("BackSpace");
      formstest::type_text(number);
      return true;
    };
  }
  std::function<bool()> page_shown(const std::string& label) {
    return [this, label] {
      // The label reads "page N / M    " and character 5 is N, so this works only for single-digit
      // page numbers; the input must show the same N.
      return label_of(viewer_->page_label) == label && viewer_->page_input->value() == label.substr(5, 1);
    };
  }
  // Waits for the message box, keeps its text and closes it with a click.
  std::function<bool()> close_message(std::string& text) {
    // text is captured by reference, so the caller's string must outlive the script.
    return [this, &text] {
      for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
        // The message box is any other shown window, so the viewer and the parent are passed over.
        if (w == viewer_->window.get() || w == parent_.get() || !w->shown()) continue;
        Fl_Widget* close = nullptr;
        for (int i = 0; i < w->children(); ++i) {
          Fl_Widget* child = w->child(i);
          if (label_of(child) == "Close" && child->visible()) close = child;
          else if (label_of(child).size() > text.size()) text = label_of(child);
        }
        // Returning false until a visible Close button exists makes the step wait for the box. The
        // text kept is the longest label among the box's other children.
        if (!close) return false;
        formstest::click_widget(screen_, close);
        return true;
      }
      return false;
    };
  }
  std::function<bool()> only_viewer_shown() {
    return [this] {
      for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w != viewer_->window.get() && w != parent_.get() && w->shown()) return false;
      return true;
    };
  }

  TempDir dir_;
  char home_[PATH_MAX] = {};
  std::unique_ptr<Fl_Window> parent_;
  testsupport::XScreen screen_;
  // Set by activate; the steps and give_up reach the viewer through it.
  OFD_afficheur* viewer_ = nullptr;
};

TEST_F(ViewerTest, ShowsPagesAndMovesBetweenThemWithClicksAndTypedNumbers) {
  OFD_afficheur viewer(parent_.get(), 0);
  std::vector<std::string> page_one, page_two;
  bool parent_was_active = true;
  auto browser_lines = [&] {
    std::vector<std::string> shown;
    for (int i = 1; i <= viewer.browser->size(); ++i) shown.push_back(viewer.browser->text(i));
    return shown;
  };
  Script script;
  // The page_shown steps wait for the label to change before the next click is made.
  script.then(page_shown("page 1 / 2    "))
      .then([&] {
        page_one = browser_lines();
        parent_was_active = parent_->active();
        return true;
      })
      .then(click(viewer.previous_button))  // on the first page: nothing
      .then(click(viewer.next_button))
      .then(page_shown("page 2 / 2    "))
      .then([&] {
        page_two = browser_lines();
        return true;
      })
      .then(click(viewer.next_button))  // on the last page: nothing
      .then(click(viewer.previous_button))
      .then(page_shown("page 1 / 2    "))
      .then(type_page("3"))  // beyond the last page: nothing
      .then(click(viewer.go_button))
      .then(click(viewer.next_button))
      .then(page_shown("page 2 / 2    "))
      .then(type_page("1"))
      .then(click(viewer.go_button))
      .then(page_shown("page 1 / 2    "))
      .then(click(viewer.cancel_button));
  activate(viewer, two_page_document(), "", script);

  // Read during the activation, since the viewer makes its parent inactive while it is shown.
  EXPECT_FALSE(parent_was_active) << "the parent stays active during the activation";
  EXPECT_EQ(label_of(viewer.title_label), "Titre du document");
  ASSERT_EQ(page_one.size(), 78u);
  // Page one's column line is an empty first line. 'r0' is padded to width 5 and followed by
  // '-v0', because the screen keeps the character after '#'.
  EXPECT_EQ(page_one[0], "");
  EXPECT_EQ(page_one[1], "@f@S12 r0   -v0");
  EXPECT_EQ(page_one[77], "@f@S12 r76  -v76");
  // The 390-character cell is split every 161 characters, the 7 code characters included: 7 + 154,
  // then 6 + 155, then the remaining 75.
  const std::vector<std::string> expected_two = {"", "@f@S12 " + std::string(154, 'y'),
                                                 std::string(6, 'y') + std::string(155, 'z'),
                                                 std::string(6, 'z') + std::string(69, 'w')};
  EXPECT_EQ(page_two, expected_two);
}

struct Language {
  // Passed to the viewer's constructor: 1 for English labels and messages, 0 for French.
  int english;
  std::vector<std::string> buttons;  // next, previous, cancel, pdf, text
  std::string text_message, pdf_message;
};

const Language kLanguages[] = {
    {0,
     {"page suivante", "page precedente", "ANNULER", "fichier pdf", "fichier texte"},
     "generation du fichier tmp.txt",
     "generation du fichier tmp.pdf"},
    {1,
     {"next page", "previous page", "CANCEL", "pdf file", "text file"},
     "generation of tmp.txt file",
     "generation of tmp.pdf file"},
};

TEST_F(ViewerTest, ExportsWriteTmpFilesInTheCurrentDirectoryAndSaySoInEitherLanguage) {
  // The last line checks escaping. The text file keeps c(d)\e as it is, while the PDF drops the
  // parentheses and pdftotext reads cd\e.
  const std::vector<std::string> lines = {"#C 10 ", "a#b", "#T", "c(d)\\e"};
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.english);
    OFD_afficheur viewer(parent_.get(), language.english);
    const std::vector<std::string> buttons = {
        label_of(viewer.next_button), label_of(viewer.previous_button), label_of(viewer.cancel_button),
        label_of(viewer.pdf_button), label_of(viewer.text_button)};
    EXPECT_EQ(buttons, language.buttons);

    std::string text_message, pdf_message;
    Script script;
    // Each export shows a message box. The script keeps its text, closes it and waits until it is
    // gone before the next click.
    script.then(click(viewer.text_button))
        .then(close_message(text_message))
        .then(only_viewer_shown())
        .then(click(viewer.pdf_button))
        .then(close_message(pdf_message))
        .then(only_viewer_shown())
        .then(click(viewer.cancel_button));
    activate(viewer, lines, "", script);

    EXPECT_EQ(text_message, language.text_message);
    EXPECT_EQ(pdf_message, language.pdf_message);
    const std::string dashes(55, '-');
    // In the text file the column line and the separator each become 55 dashes.
    EXPECT_EQ(testsupport::read_file("tmp.txt"), dashes + "\na#b\n" + dashes + "\nc(d)\\e\n");
    EXPECT_EQ(qpdf_complaints("tmp.pdf"), "");
    EXPECT_NE(pdf_text("tmp.pdf").find("cd\\e"), std::string::npos);
  }
}

// Ways an export file cannot be written in the current directory. A symbolic link of
// the export's name is one of them: followed, it would make the export overwrite the
// file it names.
struct UnwritableExport {
  const char* what;
  int english;
  bool pdf;                                      // the pdf button, else the text button
  const char* viewer;                            // run on a written PDF only
  std::function<void(const TempDir&)> prepare;   // run in the folder of the export
  // The full alert expected: the export message in the chosen language with its failure wording,
  // then the system's reason.
  const char* alert;
  bool needs_unprivileged;                       // root writes into any folder
};

void link_to_elsewhere(const TempDir& dir, const char* name) {
  // The link's target is a file in 'elsewhere', and the test later checks that it still reads
  // "untouched".
  ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0755), 0);
  write_file(dir.file("elsewhere/target"), "untouched\n");
  ASSERT_EQ(symlink(dir.file("elsewhere/target").c_str(), name), 0);
}

const UnwritableExport kUnwritableExports[] = {
    {"a symbolic link named tmp.txt", 1, false, "",
     [](const TempDir& dir) { link_to_elsewhere(dir, "tmp.txt"); },
     "generation of tmp.txt file failed: Too many levels of symbolic links", false},
    {"a symbolic link named tmp.pdf, and a viewer to run", 0, true, FAKE_PDF_VIEWER,
     [](const TempDir& dir) { link_to_elsewhere(dir, "tmp.pdf"); },
     "echec de la generation du fichier tmp.pdf : Too many levels of symbolic links", false},
    {"a directory named tmp.txt", 0, false, "",
     [](const TempDir&) { ASSERT_EQ(mkdir("tmp.txt", 0755), 0); },
     "echec de la generation du fichier tmp.txt : Is a directory", false},
    {"the current folder removed", 1, true, "",
     [](const TempDir& dir) {
       // The working directory is made, entered and then removed, so creating any file in it fails
       // with "No such file or directory".
       ASSERT_EQ(mkdir(dir.file("gone").c_str(), 0755), 0);
       ASSERT_EQ(chdir(dir.file("gone").c_str()), 0);
       ASSERT_EQ(rmdir(dir.file("gone").c_str()), 0);
     },
     "generation of tmp.pdf file failed: No such file or directory", false},
    {"a folder without write permission", 0, false, "",
     [](const TempDir& dir) {
       // Mode 0555 lets the folder be entered but not written; root ignores this, hence
       // needs_unprivileged.
       ASSERT_EQ(mkdir(dir.file("locked").c_str(), 0555), 0);
       ASSERT_EQ(chdir(dir.file("locked").c_str()), 0);
     },
     "echec de la generation du fichier tmp.txt : Permission denied", true},
};

TEST_F(ViewerTest, AnExportThatCannotBeWrittenAlertsWithTheReasonAndFollowsNoLink) {
  for (const UnwritableExport& unwritable : kUnwritableExports) {
    SCOPED_TRACE(unwritable.what);
    // Skipped when running as root, which can write into the locked folder.
    if (unwritable.needs_unprivileged && geteuid() == 0) {
      std::cout << "[ SKIPPED  ] " << unwritable.what << ": root writes into it all the same\n";
      continue;
    }
    TempDir folder;
    // Each case gets its own folder, so one case's link or directory does not meet the next case.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    unwritable.prepare(folder);
    OFD_afficheur viewer(parent_.get(), unwritable.english);
    std::string alert;
    Script script;
    script.then(click(unwritable.pdf ? viewer.pdf_button : viewer.text_button))
        .then(close_message(alert))
        .then(only_viewer_shown())
        .then(click(viewer.cancel_button));
    activate(viewer, {"a#b"}, unwritable.viewer, script);
    EXPECT_EQ(alert, unwritable.alert);
    // In the tmp.pdf link case a viewer program is named, yet it must leave no record, because the
    // viewer may not start on a PDF that was not written.
    EXPECT_NE(access("viewer_record.txt", F_OK), 0) << "the viewer ran on a PDF not written";
    // Only the link cases create 'elsewhere', and there the linked file must be unchanged.
    if (access(folder.file("elsewhere").c_str(), F_OK) == 0) {
      EXPECT_EQ(testsupport::read_file(folder.file("elsewhere/target")), "untouched\n");
    }
  }
}

// The converter's output, "tmp.pdf", is no more followed than an export's.
TEST_F(ViewerTest, PostscriptConvertedOverALinkAlertsAndLeavesTheLinkedFileAlone) {
  // tmp.pdf is a link before the conversion starts, and tmp.ps holds a one-cell document.
  link_to_elsewhere(dir_, "tmp.pdf");
  { std::ofstream("tmp.ps") << postscript_of({"#C 10 ", "x"}); }
  OFD_afficheur viewer(parent_.get(), 0);
  viewer_ = &viewer;
  std::string alert;
  Script script;
  // The alert is waited for from the script, because imprime_tmp_ps shows it while it runs.
  script.then(close_message(alert));
  script.start();
  viewer.imprime_tmp_ps();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(alert, "echec de la generation du fichier tmp.pdf : Too many levels of symbolic links");
  EXPECT_EQ(testsupport::read_file(dir_.file("elsewhere/target")), "untouched\n");
  // tmp.ps is removed even though the conversion's output could not be written.
  EXPECT_NE(access("tmp.ps", F_OK), 0);
}

// A name that a shell would cut at the space and run "touch hacked" from.
TEST_F(ViewerTest, TheNamedViewerProgramGetsTmpPdfAloneIsWaitedForAndTheFileGoesAfterIt) {
  // The path holds a space and ';'. It runs as one program only if taken as a single name, and a
  // file named 'hacked' would mean it was read by a shell.
  const std::string program = dir_.file("pdf viewer;touch hacked");
  ASSERT_EQ(testsupport::run_process({"/bin/cp", FAKE_PDF_VIEWER, program}).status, 0);
  OFD_afficheur viewer(parent_.get(), 0);
  Script script;
  script.then(click(viewer.pdf_button))
      .then([] { return access("viewer_record.txt", F_OK) == 0 && access("tmp.pdf", F_OK) != 0; })
      .then(only_viewer_shown())
      .then(click(viewer.cancel_button));
  activate(viewer, {"#C 10 ", "cell"}, program, script);
  // The record holds the argument count, the single argument and the first line of the file seen,
  // so the PDF still existed while the viewer ran.
  EXPECT_EQ(testsupport::read_file("viewer_record.txt"), "1\ntmp.pdf\n%PDF-1.4\n");
  EXPECT_NE(access("tmp.pdf", F_OK), 0);
  EXPECT_NE(access("hacked", F_OK), 0);
}

TEST_F(ViewerTest, ClosingTheWindowEndsTheActivationAsCancelDoes) {
  OFD_afficheur viewer(parent_.get(), 0);
  Script script;
  script.then(page_shown("page 1 / 1    ")).then([&] {
    // Sends a close request for the viewer window, found by its window id, instead of pressing
    // Cancel.
    screen_.request_close(formstest::xid(viewer.window.get()));
    return true;
  });
  activate(viewer, {"a"}, "", script);
}

TEST_F(ViewerTest, AnEmptyListShowsNothingAndLeavesTheParentActive) {
  OFD_afficheur viewer(parent_.get(), 0);
  std::list<std::string> nothing;
  // An empty list returns at once: no window is shown and the parent stays active.
  viewer.activation(nothing, "vide", "");
  EXPECT_FALSE(viewer.window->shown());
  EXPECT_TRUE(parent_->active());
  // Without a parent, and with a null array of zero lines, the activation must also return without
  // showing anything.
  OFD_afficheur without_parent(nullptr, 0);
  without_parent.activation(nothing, "vide", "");
  without_parent.activation(nullptr, 0, "vide", "");
}

TEST_F(ViewerTest, AListIsShownThroughItsOwnCopy) {
  OFD_afficheur viewer(parent_.get(), 1);
  std::list<std::string> lines = {"#C 3 ", "abcd", "#T"};
  std::vector<std::string> shown;
  viewer_ = &viewer;
  Script script;
  script.then(page_shown("page 1 / 1    "))
      .then([&] {
        for (int i = 1; i <= viewer.browser->size(); ++i) shown.push_back(viewer.browser->text(i));
        return true;
      })
      .then(click(viewer.cancel_button));
  script.start();
  viewer.activation(lines, "list", "");
  EXPECT_TRUE(script.finished());
  // The column line shows empty, 'abcd' is cut to width 3, and '#T' becomes 122 dashes.
  EXPECT_EQ(shown, (std::vector<std::string>{"", "@f@S12 abc", std::string(122, '-')}));
  EXPECT_TRUE(parent_->active());
}

// ps2pdf makes "tmp.pdf" out of "tmp.ps"; the reader (here the stand-in, found on the
// PATH as acroread) sees it; then both files are removed.
TEST_F(ViewerTest, PostscriptIsConvertedShownAndBothFilesRemoved) {
  // A copy of the viewer program named acroread is put first on the PATH, so that imprime_tmp_ps
  // finds it there.
  ASSERT_EQ(mkdir("bin", 0755), 0);
  ASSERT_EQ(testsupport::run_process({"/bin/cp", FAKE_PDF_VIEWER, "bin/acroread"}).status, 0);
  const std::string saved_path = std::getenv("PATH");
  setenv("PATH", (dir_.path() + "/bin:" + saved_path).c_str(), 1);
  std::vector<std::string> lines = {"#C 10 ", "x"};
  OFD_afficheur_filtre_impression print(lines.data(), 2);
  {
    std::fstream ps("tmp.ps", std::ios::out | std::ios::trunc);
    // The block closes the stream, so tmp.ps is complete before the conversion reads it.
    print.imprime_postscript(ps);
  }
  OFD_afficheur viewer(parent_.get(), 0);
  viewer.imprime_tmp_ps();
  // PATH is restored right after the call, so the later tests see the usual one.
  setenv("PATH", saved_path.c_str(), 1);
  // Only the prefix "%PDF-1." is compared; the digit after it comes from ps2pdf's output.
  EXPECT_EQ(testsupport::read_file("viewer_record.txt").substr(0, 17), "1\ntmp.pdf\n%PDF-1.");
  EXPECT_NE(access("tmp.pdf", F_OK), 0);
  EXPECT_NE(access("tmp.ps", F_OK), 0);
}

}  // namespace
