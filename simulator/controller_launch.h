// Start-up of the link with the controller: the controller's command line, the
// published block and the controller started in the background.
#pragma once

#include <memory>
#include <string>

class IOsharemem_server;

// The arguments after the program name, each followed by one space; not re-quoted.
std::string join_command_line(int argc, const char* const argv[]);

// The line handed to the shell: the controller with the block's identifier, in the
// background.
std::string controller_command(const std::string& controller_line, int ident);

// A new block publishing the signal table, inputs then outputs.
std::unique_ptr<IOsharemem_server> publish_signals();

// Publishes the signal table in a new block and starts the controller. Null, after
// the usage lines on stderr, when the controller line is empty.
std::unique_ptr<IOsharemem_server> init_partage_mem(const char* controller_line);

// Reports a missing controller line as main does; its status for the process.
int missing_controller_status();

// The first argument asks for help ("-h" or "--help"): no controller is named by it.
// Later ones belong to the controller's own command line.
bool help_requested(int argc, const char* const argv[]);

// The usage lines on stdout; the status of a help request.
int print_usage();
