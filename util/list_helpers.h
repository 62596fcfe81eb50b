// Position-based operations over std::list, positions counted from 1.
// Position 0, negative positions and positions past the end designate no element.
// Only the instances listed in list_int.h, list_double.h and list_String.h (and the
// part lists of the animated objects) are provided; other element types do not link.
#pragma once

#include <list>
#include <ostream>

// Position of the first element equal to value; 0 if there is none.
template <class T> int item_where(std::list<T>& list, const T& value);
// Copy of the element at position n; the zero value of T if there is none.
template <class T> T read_number(std::list<T>& list, int n);
// The element at position n becomes a copy of value; nothing happens if there is none.
template <class T> void replace_number(std::list<T>& list, int n, const T& value);
// Removes the element at position n; nothing happens if there is none.
template <class T> void sup_number(std::list<T>& list, int n);
// A new array (owned by the caller, released with delete[]) holding the elements in
// order; a null pointer for an empty list.
template <class T> T* array_convert(std::list<T>& list);
// Writes "(a, b, c)", flushing after each element and after the closing parenthesis.
template <class T> std::ostream& operator<<(std::ostream& out, std::list<T>& list);
