#include "list_String.h"

#include "list_helpers_impl.h"

std::list<std::string> empty_list_String;

LIST_HELPERS_INSTANTIATE_POSITIONS(std::string)
LIST_HELPERS_INSTANTIATE_EDITING(std::string)
template std::string read_number<std::string>(std::list<std::string>&, int);

LIST_HELPERS_INSTANTIATE_POSITIONS(std::list<std::string>)
LIST_HELPERS_INSTANTIATE_EDITING(std::list<std::string>)
