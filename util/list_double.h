// List helpers over double and over lists of double (see list_helpers.h).
#pragma once

#include "list_helpers.h"

// An empty list that exists for the whole run.
extern std::list<double> empty_list_double;
