// The forms read queue as the waiting loops of the dialogs read it.
#pragma once

class Fl_Widget;

// The next widget of the forms read queue. When there is none, waits for an event or
// a tenth of a second, whichever comes first, and looks once more: nullptr if there is
// still none.
Fl_Widget* wait_for_queued_widget();
