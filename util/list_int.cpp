#include "list_int.h"

#include "list_helpers_impl.h"

std::list<int> empty_list_int;

LIST_HELPERS_INSTANTIATE_POSITIONS(int)
LIST_HELPERS_INSTANTIATE_EDITING(int)
template int read_number<int>(std::list<int>&, int);

LIST_HELPERS_INSTANTIATE_POSITIONS(std::list<int>)
LIST_HELPERS_INSTANTIATE_EDITING(std::list<int>)
