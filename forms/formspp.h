// Forms layer: drawing helpers over the toolkit's current drawing context, a
// point-on-segment test for hit-testing, and the about box.
//
// Every drawing helper sets its colour with fl_color and leaves it current when it
// returns, so a later plain toolkit call draws in that colour. They draw only while a
// window is the current drawing target (inside its draw, or after make_current()).
#pragma once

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
