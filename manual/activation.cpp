#include "activation.h"

#include "IOshare.h"
#include "chaine_manuel.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/forms.H>
#include <unistd.h>

namespace {

// A signal of the block and the panel widget that stands for it.
template <class Widget>
struct PanelSignal {
  const char* name;
  Widget* manuel_class::*widget;
};

// The simulator's timer input has no light.
const PanelSignal<Fl_Box> kShownInputs[] = {
    {"b1e", &manuel_class::light_b1e},     {"b1s", &manuel_class::light_b1s},
    {"b2e", &manuel_class::light_b2e},     {"b2s", &manuel_class::light_b2s},
    {"b3e", &manuel_class::light_b3e},     {"b3s", &manuel_class::light_b3s},
    {"te", &manuel_class::light_te},       {"ts", &manuel_class::light_ts},
    {"vh", &manuel_class::light_vh},       {"vb", &manuel_class::light_vb},
    {"ph", &manuel_class::light_ph},       {"pb", &manuel_class::light_pb},
    {"pp", &manuel_class::light_pp},       {"p1ok", &manuel_class::light_p1ok},
    {"p2ok", &manuel_class::light_p2ok},   {"p3ok", &manuel_class::light_p3ok},
    {"init", &manuel_class::light_init},   {"vide", &manuel_class::light_vide},
    {"colle", &manuel_class::light_colle}, {"dc", &manuel_class::light_dc},
    {"ac", &manuel_class::light_ac},       {"atu", &manuel_class::light_atu},
};

// The simulator's timer output has no button: it keeps the 0 the block was made with.
const PanelSignal<Fl_Button> kDrivenOutputs[] = {
    {"DEPOSE", &manuel_class::button_DEPOSE}, {"MTA", &manuel_class::button_MTA},
    {"MT", &manuel_class::button_MT},         {"ASPI", &manuel_class::button_ASPI},
    {"RENT", &manuel_class::button_RENT},     {"SORT", &manuel_class::button_SORT},
    {"DESV", &manuel_class::button_DESV},     {"MONV", &manuel_class::button_MONV},
    {"DESP", &manuel_class::button_DESP},     {"MONP", &manuel_class::button_MONP},
    {"BZ1", &manuel_class::button_BZ1},       {"BZ2", &manuel_class::button_BZ2},
    {"BZ3", &manuel_class::button_BZ3},
};

// The lights follow the simulator about ten times a second.
constexpr useconds_t kPassPause = 100000;

// The ISO 8859-1 text the simulator's users have always been shown.
const char kTerminationMessage[] = "terminaison re\xE7ue ...";

// Only an exact 1 is a set signal; every other value shows as reset.
void colour_lights(manuel_class& panel, IOsharemem_client& client) {
  for (const PanelSignal<Fl_Box>& input : kShownInputs) {
    Fl_Color colour = client.input_is_set(input.name) == 1 ? FL_RED : FL_BLUE;
    fl_set_object_color(panel.*input.widget, colour, FL_BLACK);
  }
  Fl::redraw();
}

// Every output follows its button, whichever widget raised the event.
void write_outputs(manuel_class& panel, IOsharemem_client& client) {
  for (const PanelSignal<Fl_Button>& output : kDrivenOutputs)
    client.setreset_output(output.name, fl_get_button(panel.*output.widget) ? 1 : 0);
}

// False once the simulator has ended or the user has closed the panel.
bool run_one_pass(manuel_class& panel, IOsharemem_client& client) {
  int news = client.receive();
  if (news == -1 || !panel.window->shown()) return false;
  panel.window->make_current();
  if (news == 1) colour_lights(panel, client);
  Fl::check();
  if (Fl::readqueue()) write_outputs(panel, client);
  usleep(kPassPause);
  return true;
}

}  // namespace

void activation(int argc, char** argv, IOsharemem_client* client) {
  fl_initialize(&argc, argv, nullptr, nullptr, 0);
  manuel_class panel;
  fl_show_form(panel.window, FL_PLACE_MOUSE | FL_FREE_SIZE, FL_FULLBORDER, "manuel");
  while (run_one_pass(panel, *client)) {
  }
  if (client->receive() == -1) fl_show_message(kTerminationMessage, "", "");
}
