#include <gtest/gtest.h>

#include "forms_fixture.h"
#include "formspp.h"
#include "xscreen.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <memory>

namespace {

// Nothing is handled between the constructor and the checks: what shows on the screen
// was put there before the constructor returned.
TEST(WaitForm, IsOnScreenWithItsTitleAndMessageWhenTheConstructorReturns) {
  formstest::initialise_forms_toolkit();
  testsupport::XScreen screen;
  auto form = std::make_unique<OFD_wait_form>("calcul 100% en cours");
  testsupport::Window shown = screen.find_window("travail en cours ...", 5);
  ASSERT_NE(shown, 0u);
  EXPECT_EQ(form->window->w(), 600);
  EXPECT_EQ(form->window->h(), 60);
  EXPECT_STREQ(form->text->label(), "calcul 100% en cours");
  bool text_drawn = false;
  const testsupport::Rgb background = screen.pixel(shown, 5, 30);
  for (int x = 200; x < 400 && !text_drawn; ++x) text_drawn = screen.pixel(shown, x, 30) != background;
  EXPECT_TRUE(text_drawn);
  EXPECT_EQ(background, testsupport::rgb_of(FL_GRAY));

  form.reset();
  Fl::check();
  EXPECT_EQ(screen.find_window("travail en cours ...", 0), 0u);
}

}  // namespace
