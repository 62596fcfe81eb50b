/*
 * Defines the empty int list and the int helper instances.
 */
#include "list_int.h"

#include "list_helpers_impl.h"

std::list<int> empty_list_int;

LIST_HELPERS_INSTANTIATE_FAMILY(int)
