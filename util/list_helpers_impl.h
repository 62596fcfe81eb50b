// Definitions of the list helpers, included only where instances are produced.
#pragma once

#include "list_helpers.h"

#include <iterator>

namespace list_detail {

// The element at 1-based position n, or end() when there is none.
template <class T> typename std::list<T>::iterator at_position(std::list<T>& list, int n) {
  if (n < 1) return list.end();
  int position = 1;
  auto it = list.begin();
  while (it != list.end() && position < n) {
    ++it;
    ++position;
  }
  return it;
}

}  // namespace list_detail

template <class T> int item_where(std::list<T>& list, const T& value) {
  int position = 1;
  for (const T& element : list) {
    if (element == value) return position;
    ++position;
  }
  return 0;
}

template <class T> T read_number(std::list<T>& list, int n) {
  auto it = list_detail::at_position(list, n);
  return it == list.end() ? T() : *it;
}

template <class T> void replace_number(std::list<T>& list, int n, const T& value) {
  auto it = list_detail::at_position(list, n);
  if (it != list.end()) *it = value;
}

template <class T> void sup_number(std::list<T>& list, int n) {
  auto it = list_detail::at_position(list, n);
  if (it != list.end()) list.erase(it);
}

template <class T> T* array_convert(std::list<T>& list) {
  std::size_t count = 0;
  for (auto it = list.begin(); it != list.end(); ++it) ++count;
  if (count == 0) return nullptr;
  T* array = new T[count];
  std::size_t i = 0;
  for (const T& element : list) array[i++] = element;
  return array;
}

template <class T> std::ostream& operator<<(std::ostream& out, std::list<T>& list) {
  out << "(";
  bool first = true;
  for (T& element : list) {
    if (!first) out << ", ";
    first = false;
    out << element;
    out.flush();
  }
  out << ")";
  out.flush();
  return out;
}

// Instances are produced in two groups, because the part lists of the animated
// objects take only the positional pair.
#define LIST_HELPERS_INSTANTIATE_POSITIONS(T)                         \
  template int item_where<T>(std::list<T>&, T const&);                \
  template void sup_number<T>(std::list<T>&, int);

#define LIST_HELPERS_INSTANTIATE_EDITING(T)                           \
  template void replace_number<T>(std::list<T>&, int, T const&);      \
  template T* array_convert<T>(std::list<T>&);                        \
  template std::ostream& operator<< <T>(std::ostream&, std::list<T>&);

// One element family: the element type itself with every helper, and lists of it
// with all but read_number.
#define LIST_HELPERS_INSTANTIATE_FAMILY(T)                            \
  LIST_HELPERS_INSTANTIATE_POSITIONS(T)                               \
  LIST_HELPERS_INSTANTIATE_EDITING(T)                                 \
  template T read_number<T>(std::list<T>&, int);                      \
  LIST_HELPERS_INSTANTIATE_POSITIONS(std::list<T>)                    \
  LIST_HELPERS_INSTANTIATE_EDITING(std::list<T>)
