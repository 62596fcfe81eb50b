// Start-up of the link with the controller: the controller's arguments, the published
// block and the controller started beside the line.
#pragma once

#include <memory>
#include <string>
#include <vector>

class IOsharemem_server;

// The controller's program and arguments: everything after chaine's own name, as given.
std::vector<std::string> controller_arguments(int argc, const char* const argv[]);

// A new block publishing the signal table, inputs then outputs.
std::unique_ptr<IOsharemem_server> publish_signals();

// Publishes the signal table in a new block and starts the controller, saying on
// stderr when it could not be started. Null, after the usage lines on stderr, when no
// controller is named.
std::unique_ptr<IOsharemem_server> init_partage_mem(const std::vector<std::string>& controller);

// Reports a missing controller as main does; its status for the process.
int missing_controller_status();

// The first argument asks for help ("-h" or "--help"): no controller is named by it.
// Later ones belong to the controller's own command line.
bool help_requested(int argc, const char* const argv[]);

// "--defauts" as the first argument: the teacher's fault panel opens beside the line.
// Later, it belongs to the controller's own command line.
bool fault_panel_requested(int argc, const char* const argv[]);

// The synopsis on stdout; the status of a help request.
int print_usage();
