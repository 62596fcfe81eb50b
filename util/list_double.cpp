/*
 * Defines the empty double list and the double helper instances.
 */
#include "list_double.h"

#include "list_helpers_impl.h"

std::list<double> empty_list_double;

LIST_HELPERS_INSTANTIATE_FAMILY(double)
