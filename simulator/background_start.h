// Starting a program that lives on beside chaine: no shell reads its arguments, and
// chaine never waits for it.
#pragma once

#include <string>
#include <vector>

// Starts `arguments` (at least the program, looked for on the PATH when its name has
// no '/') in the background, with the default disposition of every signal, no signal
// blocked and standard input from /dev/null, as a shell's background job but for the
// signals. Returns 0 once the program runs, otherwise the errno that kept it from
// starting. Its end is collected by the toolkit's event polling, which the line's
// cycle does anyway: no zombie lingers beside the running line.
int start_in_background(const std::vector<std::string>& arguments);
