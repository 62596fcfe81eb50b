// The manual controller's run: the panel shown at the mouse, its lights following the
// simulator's input cycles and its buttons written to the outputs, until the end.
#pragma once

class IOsharemem_client;

// Runs the panel until the simulator ends (acknowledged by the user) or the panel is
// closed. `argc` and `argv` go to the toolkit, which takes its own options from them.
void activation(int argc, char** argv, IOsharemem_client* client);
