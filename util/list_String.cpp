/*
 * Defines the empty string list and the string helper instances.
 */
#include "list_String.h"

#include "list_helpers_impl.h"

std::list<std::string> empty_list_String;

LIST_HELPERS_INSTANTIATE_FAMILY(std::string)
