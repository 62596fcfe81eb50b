// List helpers over std::string and over lists of strings (see list_helpers.h).
#pragma once

#include "list_helpers.h"

#include <string>

// An empty list that exists for the whole run.
extern std::list<std::string> empty_list_String;
