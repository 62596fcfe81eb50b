// List helpers over int and over lists of int (see list_helpers.h).
#pragma once

#include "list_helpers.h"

// An empty list that exists for the whole run.
extern std::list<int> empty_list_int;
