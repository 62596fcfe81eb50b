// Forms layer: drawing helpers over the toolkit's current drawing context, a
// point-on-segment test for hit-testing, and the about box.
//
// Every drawing helper sets its colour with fl_color and leaves it current when it
// returns, so a later plain toolkit call draws in that colour. They draw only while a
// window is the current drawing target (inside its draw, or after make_current()).
#pragma once

#include <FL/Enumerations.H>

#include "afficheur.h"  // the paged viewer and its exports

#include "simulator_panels.h"  // input and output panels for simulators
#include "vision_sheet.h"
#include "wait_form.h"

#include <string>

class Fl_Widget;

// w x h box filled with the colour and outlined in black on its outermost pixels.
void fl_rectbound(int x, int y, int w, int h, int colour);
void fl_rectbound(int& x, int& y, int& w, int& h, unsigned& colour);

// Line from (x, y) to (x1, y1) in the colour.
void fl_line(int x, int y, int x1, int y1, unsigned colour);
void fl_line(int x, int y, int x1, int y1, unsigned& colour);

// Filled ellipse inscribed in the w x h box whose top-left corner is (x, y).
void fl_ovalf(int x, int y, int w, int h, unsigned colour);
void fl_ovalf(int x, int y, int w, int h, int colour);

// Filled disc of diameter d inscribed in the d x d square whose top-left corner is
// (x, y): (x, y) is a corner, not the centre.
void fl_circf(int x, int y, int d, unsigned colour);
void fl_circf(int x, int y, int d, int colour);

// 1 when (px, py) lies on the segment (x1, y1)-(x2, y2) within the tolerance, else 0.
// Along the segment the point must lie between the two ends (no margin); across it,
// strictly closer than the tolerance.
int point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                       double tolerance);

// Modal about box; returns when the user closes it.
void fl_show_ms();

// ---- String dialogs: standard strings over the toolkit's boxes, browsers and inputs.
// Texts are shown as written: a '%' is never read as a format directive.

// Modal message box.
void fl_show_Smessages(const std::string& text);
// Modal alert box.
void fl_show_Salert(const std::string& text);
// Modal question with the buttons "No" then "Yes": 1 for "Yes", 0 otherwise (Escape and
// closing the box included). The int is not used.
int fl_show_Squestion(const std::string& text, int);
// Modal input box: the confirmed text, or "" when the user cancels.
std::string fl_show_Sinput(const std::string& prompt, const std::string& default_text);

// Appends a line to an Fl_Browser.
void fl_add_browser_Sline(Fl_Widget* browser, const std::string& line);
// Replaces the text of the browser's line (lines count from 1).
void fl_replace_browser_Sline(Fl_Widget* browser, int line_number, const std::string& line);
// Sets the text of an Fl_Input_ (the field keeps its own copy).
void fl_set_Sinput(Fl_Widget* input, const std::string& text);
// Sets a copy of the text as the widget's label, cut after length characters when
// 0 <= length < the text's length.
void fl_set_object_Slabel(Fl_Widget* widget, const std::string& text, int length);
// A forms text widget in the current group, its label the text aligned left.
Fl_Widget* fl_add_Stext(Fl_Boxtype box, int x, int y, int w, int h, const std::string& text);

// Number input boxes: the number read from the start of the confirmed text (leading
// blanks skipped, "12abc" gives 12), or the default when the user cancels. The box
// opens with the default written as "%d" or as "%lf" (six decimals).
int fl_show_int(const char* prompt, int default_value);
double fl_show_double(const std::string& prompt, double default_value);
double fl_show_double(const char* prompt, double default_value);

// The modal "Messages" window: the text one line per newline-separated piece in a
// browser width characters wide, a "save" button that writes the text as given into a
// chosen file, and "Quit". Returns once "Quit" is pressed or the window is closed.
void fl_show_Sbigmessages(const std::string& text, int width);
