// The 1-based list helpers over every element family the library offers.
#include <gtest/gtest.h>

#include "list_String.h"
#include "list_double.h"
#include "list_int.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace {

// A repeated value (3 at positions 1 and 3) shows which match `item_where` reports.
std::list<int> three_five_three() { return {3, 5, 3}; }

TEST(ListHelpers, PositionsCountFromOneAndOutsidePositionsDesignateNothing) {
  std::list<int> list = three_five_three();
  struct Case {
    int n, read;
  } reads[] = {{1, 3}, {2, 5}, {3, 3}, {0, 0}, {4, 0}, {-1, 0}, {-2147483647 - 1, 0}};
  for (const Case& c : reads) EXPECT_EQ(read_number(list, c.n), c.read) << "read at " << c.n;

  // Of the two 3s, the first is reported; a value that is not in the list gives 0.
  EXPECT_EQ(item_where(list, 3), 1);
  EXPECT_EQ(item_where(list, 5), 2);
  EXPECT_EQ(item_where(list, 4), 0);
}

// Replacing or removing at a position outside 1..size leaves the list as it was.
TEST(ListHelpers, ReplaceAndRemoveTouchOnlyAnExistingPosition) {
  struct Case {
    const char* label;
    void (*edit)(std::list<int>&);
    std::list<int> expected;
  } cases[] = {
      {"replace at 4", [](std::list<int>& l) { replace_number(l, 4, 7); }, {3, 5, 3}},
      {"replace at 0", [](std::list<int>& l) { replace_number(l, 0, 7); }, {3, 5, 3}},
      {"replace at 2", [](std::list<int>& l) { replace_number(l, 2, 7); }, {3, 7, 3}},
      {"remove at 1", [](std::list<int>& l) { sup_number(l, 1); }, {5, 3}},
      {"remove at 3", [](std::list<int>& l) { sup_number(l, 3); }, {3, 5}},
      {"remove at 4", [](std::list<int>& l) { sup_number(l, 4); }, {3, 5, 3}},
      {"remove at -1", [](std::list<int>& l) { sup_number(l, -1); }, {3, 5, 3}},
  };
  for (const Case& c : cases) {
    std::list<int> list = three_five_three();
    c.edit(list);
    EXPECT_EQ(list, c.expected) << c.label;
  }
  // Removing from an empty list does nothing.
  std::list<int> empty;
  sup_number(empty, 1);
  EXPECT_TRUE(empty.empty());
}

TEST(ListHelpers, ArrayConvertCopiesInOrderAndGivesNullForEmpty) {
  std::list<int> list = three_five_three();
  // The returned array is owned by the caller and released with delete[], which
  // `unique_ptr<int[]>` does here.
  std::unique_ptr<int[]> array(array_convert(list));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array[0], 3);
  EXPECT_EQ(array[1], 5);
  EXPECT_EQ(array[2], 3);
  // An empty list of any element type gives a null pointer, not an empty array.
  EXPECT_EQ(array_convert(empty_list_int), nullptr);
  EXPECT_EQ(array_convert(empty_list_double), nullptr);
  EXPECT_EQ(array_convert(empty_list_String), nullptr);

  std::list<std::string> words{"a", "bc"};
  std::unique_ptr<std::string[]> texts(array_convert(words));
  EXPECT_EQ(texts[1], "bc");
}

// A nested list matches only an equal list: {2, 1} does not match {1, 2}.
TEST(ListHelpers, NestedListsMatchOnlyWhenEqualInLengthAndOrder) {
  std::list<std::list<int>> lists{{1}, {1, 2}, {1, 2}};
  EXPECT_EQ(item_where(lists, std::list<int>{1, 2}), 2);
  EXPECT_EQ(item_where(lists, std::list<int>{2, 1}), 0);
  // Position 1 is replaced and then position 3 is removed, which leaves {{9}, {1, 2}}.
  replace_number(lists, 1, std::list<int>{9});
  sup_number(lists, 3);
  EXPECT_EQ(lists, (std::list<std::list<int>>{{9}, {1, 2}}));
}

TEST(ListHelpers, NanEqualsNothing) {
  std::list<double> values{1.5, std::nan(""), 2.5};
  // NaN compares unequal to everything, the NaN in the list included, so it is never found; a
  // position past the end reads 0.0.
  EXPECT_EQ(item_where(values, std::nan("")), 0);
  EXPECT_EQ(item_where(values, 2.5), 3);
  EXPECT_EQ(read_number(values, 9), 0.0);
}

TEST(ListHelpers, ListsAreWrittenInParenthesesWithoutQuotes) {
  std::list<std::string> words{"a", "b"};
  std::list<std::list<int>> nested{{1, 2}, {}};
  std::list<std::list<std::string>> nested_words{{"x"}};
  std::list<double> values{0.5, 2};
  std::ostringstream out;
  out << words << " " << nested << " " << nested_words << " " << values << " " << empty_list_int;
  // Elements are separated by ", " and each list is wrapped in parentheses, nested lists included.
  // Strings are written without quotes, 2.0 is written as "2", and an empty list as "()".
  EXPECT_EQ(out.str(), "(a, b) ((1, 2), ()) ((x)) (0.5, 2) ()");
}

}  // namespace
