#include "list_double.h"

#include "list_helpers_impl.h"

std::list<double> empty_list_double;

LIST_HELPERS_INSTANTIATE_POSITIONS(double)
LIST_HELPERS_INSTANTIATE_EDITING(double)
template double read_number<double>(std::list<double>&, int);

LIST_HELPERS_INSTANTIATE_POSITIONS(std::list<double>)
LIST_HELPERS_INSTANTIATE_EDITING(std::list<double>)
