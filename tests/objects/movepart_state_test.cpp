/*
 * Checks part movement, carrying and measurement without a window. A carrier linked to another
 * part moves it along and refuses the whole move if either part is blocked. Extents are read from
 * the part's position plus its rectangles' offsets, either exactly or truncated. Every test builds
 * its own registry, so collisions come only from the parts it registers.
 */
#include <gtest/gtest.h>

#include "part_builder.h"

#include <optional>
#include <sstream>

namespace {

using objects_test::make_part;
using objects_test::Rect;

struct CarryCase {
  const char* label;
  Rect carrier, carried;
  std::optional<Rect> obstacle;
  double dx, dy;
  int expected;
  // Left edges after the move.
  int carrier_left, carried_left;
};

// Where the carrier is blocked, the carried part is expected back at its old place. A carried part
// right behind its carrier, at 5..10, moving right by 1 runs into the carrier's old place, so that
// move is refused too.
const CarryCase carry_cases[] = {
    {"free move takes both along", {10, 10, 10, 10}, {20, 10, 5, 10}, std::nullopt, 2, 0, 0,
     12, 22},
    {"carried part blocked: neither moves", {10, 10, 10, 10}, {20, 10, 5, 10},
     Rect{25, 10, 5, 10}, 1, 0, 1, 10, 20},
    {"carrier blocked: carried part moved back", {10, 10, 10, 10}, {10, 0, 10, 10},
     Rect{0, 10, 10, 10}, -1, 0, 1, 10, 10},
    {"carried part behind its carrier runs into the carrier's old place",
     {10, 10, 10, 10}, {5, 10, 5, 10}, std::nullopt, 1, 0, 1, 10, 5},
    {"carrier blocked above: carried part beside it moved back down", {10, 10, 10, 10},
     {20, 10, 5, 10}, Rect{10, 0, 10, 10}, 0, -1, 1, 10, 20},
};

TEST(MovepartCarrying, MovesAreRefusedWhicheverOfTheTwoIsBlocked) {
  for (const CarryCase& c : carry_cases) {
    movepart_manager registry;
    auto carrier = make_part(registry, c.carrier);
    auto carried = make_part(registry, c.carried);
    std::unique_ptr<movepart> obstacle;
    if (c.obstacle) obstacle = make_part(registry, *c.obstacle);
    carrier->link(carried.get());

    EXPECT_EQ(carrier->moveredraw(c.dx, c.dy), c.expected) << c.label;
    EXPECT_EQ(carrier->actual_first_xpos(), c.carrier_left) << c.label;
    EXPECT_EQ(carried->actual_first_xpos(), c.carried_left) << c.label;
    // The carried part's top changes by dy only when the move is accepted, that is when expected
    // is 0.
    EXPECT_EQ(carried->actual_first_ypos(), static_cast<int>(c.carried.oy + c.dy * !c.expected))
        << c.label;
    // Destroying a linked carrier also unregisters its carried part, as a later test checks, and
    // here the carried part has its own owner.
    carrier->unlink();
  }
}

// A linked part answers fall with 1 and stays at its row.
TEST(MovepartCarrying, LinkFlagsTheCarriedPartAndUnlinkFreesIt) {
  movepart_manager registry;
  auto carrier = make_part(registry, {0, 0, 10, 10});
  auto first = make_part(registry, {20, 0, 10, 10});
  auto second = make_part(registry, {40, 0, 10, 10});
  carrier->link(first.get());
  EXPECT_EQ(first->is_linked(), 1);
  EXPECT_EQ(first->fall(), 1) << "a carried part does not fall";
  EXPECT_EQ(first->actual_first_ypos(), 0);

  // A new link forgets the previous part without freeing it.
  carrier->link(second.get());
  EXPECT_EQ(carrier->part_have_link(), second.get());
  EXPECT_EQ(first->is_linked(), 1);

  carrier->unlink();
  EXPECT_EQ(second->is_linked(), 0);
  EXPECT_EQ(carrier->part_have_link(), nullptr);
}

// Destroying the carrier is expected to remove both the carrier's and the carried part's
// rectangles from the registry.
TEST(MovepartCarrying, DestroyingTheCarrierUnregistersTheCarriedPart) {
  movepart_manager registry;
  auto carrier = make_part(registry, {0, 0, 10, 10});
  carrier->link(new movepart(registry, nullptr, FL_WHITE));
  carrier->part_have_link()->add(20, 0, 10, 10, FL_RED);
  ASSERT_EQ(registry.busy_position(25, 5), 1);
  carrier.reset();
  EXPECT_EQ(registry.busy_position(25, 5), 0);
  EXPECT_EQ(registry.busy_position(5, 5), 0);
}

// With no displacement the result only reports whether the part already overlaps another
// registered part.
TEST(MovepartMoves, NullMoveAnswersWhetherThePartOverlapsAlready) {
  movepart_manager registry;
  auto part = make_part(registry, {0, 0, 10, 10});
  EXPECT_EQ(part->moveredraw(0, 0), 0);
  auto overlapping = make_part(registry, {5, 5, 10, 10});
  EXPECT_EQ(part->moveredraw(0, 0), 1);
}

// The first fall moves the part one row, from 18 to 19, and returns 0. The floor at row 20 refuses
// the next fall, which returns 1 and leaves the part in place.
TEST(MovepartMoves, FallStopsOnThePartBelow) {
  movepart_manager registry;
  auto floor = make_part(registry, {0, 20, 50, 5});
  auto part = make_part(registry, {10, 18, 10, 1});
  EXPECT_EQ(part->fall(), 0);
  EXPECT_EQ(part->actual_first_ypos(), 19);
  EXPECT_EQ(part->fall(), 1);
  EXPECT_EQ(part->actual_first_ypos(), 19);
}

// The offsets' box starts at x 25 and y 40, so that corner is placed at (100, 200). The far edges
// are 100 + (40 - 25) = 115 and 200 + (50 - 40) = 210.
TEST(MovepartMoves, AbsoluteMovePlacesTheCornerOfTheOffsetsBoundingBox) {
  movepart_manager registry;
  movepart part(registry, nullptr, FL_WHITE);
  part.add(30, 40, 10, 10, FL_RED);
  part.add(25, 45, 5, 5, FL_RED);
  ASSERT_EQ(part.absmoveredraw(100, 200), 0);
  EXPECT_EQ(part.actual_precision_first_xpos(), 100);
  EXPECT_EQ(part.actual_precision_first_ypos(), 200);
  EXPECT_EQ(part.actual_precision_last_xpos(), 115);
  EXPECT_EQ(part.actual_precision_last_ypos(), 210);

  auto obstacle = make_part(registry, {0, 0, 12, 12});
  EXPECT_EQ(part.absmoveredraw(5, 5), 1);
  EXPECT_EQ(part.actual_first_xpos(), 100) << "a refused placement keeps the old place";
}

// Truncation goes towards zero: -0.7 gives 0, 3.9 gives 3, -0.7 + 2 = 1.3 gives 1, and 5.9 gives
// 5.
TEST(MovepartExtents, IntegerExtentsTruncateTowardsZero) {
  movepart_manager registry;
  auto part = make_part(registry, {-0.7, 3.9, 2, 2});
  EXPECT_DOUBLE_EQ(part->actual_precision_first_xpos(), -0.7);
  EXPECT_EQ(part->actual_first_xpos(), 0);
  EXPECT_EQ(part->actual_first_ypos(), 3);
  EXPECT_EQ(part->actual_last_xpos(), 1);
  EXPECT_EQ(part->actual_last_ypos(), 5);
}

// The first x of an empty part is left out here; measuring it ends the process, as the fatal tests
// check.
TEST(MovepartExtents, EmptyPartGivesThePositionPlusTheStartingExtremes) {
  movepart part;
  EXPECT_EQ(part.actual_precision_first_ypos(), 2000);
  EXPECT_EQ(part.actual_precision_last_xpos(), -2000);
  EXPECT_EQ(part.actual_precision_last_ypos(), -2000);
}

struct GapCase {
  const char* label;
  Rect a, b;
  int expected;
};

const GapCase gap_cases[] = {
    {"b below a", {0, 0, 10, 10}, {0, 15, 10, 10}, 5},
    {"b above a", {0, 15, 10, 10}, {0, 0, 10, 10}, 5},
    {"touching", {0, 0, 10, 10}, {0, 10, 10, 10}, 0},
    {"overlapping", {0, 0, 10, 10}, {50, 5, 10, 10}, 0},
    {"fractional gap truncated", {0, 0, 10, 10}, {0, 15.7, 10, 10}, 5},
    {"a bottom above row 0 counts as row 0", {0, -20, 10, 10}, {0, 5, 10, 10}, 5},
};

TEST(MovepartExtents, VerticalDistanceIsTheGapBetweenTheExtents) {
  for (const GapCase& c : gap_cases) {
    movepart_manager registry;
    auto a = make_part(registry, c.a);
    auto b = make_part(registry, c.b);
    EXPECT_EQ(vertical_part_dist(*a, *b), c.expected) << c.label;
  }
}

// The five lists are the x offsets, y offsets, widths, heights and colours as integers (FLTK's
// FL_RED is 88 and FL_BLUE is 216). A move changes only the coords line.
TEST(MovepartDump, WritesThePositionThenTheFiveLists) {
  movepart_manager registry;
  movepart part(registry, nullptr, FL_WHITE);
  part.add(100, 50, 20, 10, FL_RED);
  std::ostringstream out;
  out << part;
  EXPECT_EQ(out.str(), "coords 0 0\n(100)\n(50)\n(20)\n(10)\n(88)\n");

  part.add(1.5, 2, 3, 4, FL_BLUE);
  ASSERT_EQ(part.moveredraw(0.25, -3), 0);
  std::ostringstream moved;
  moved << part;
  EXPECT_EQ(moved.str(), "coords 0.25 -3\n(100, 1.5)\n(50, 2)\n(20, 3)\n(10, 4)\n(88, 216)\n");

  movepart empty;
  std::ostringstream nothing;
  nothing << empty;
  EXPECT_EQ(nothing.str(), "coords 0 0\n()\n()\n()\n()\n()\n");
}

// The second define resets the position to zero, so the left edge goes back from 40 to the offset
// 10. It also registers the part a second time, so suppart removes one entry before the part goes
// out of scope.
TEST(MovepartDefine, RegistersAndResetsThePositionButKeepsTheRectangles) {
  movepart_manager registry;
  movepart part;
  part.add(10, 10, 5, 5, FL_RED);
  EXPECT_EQ(registry.busy_position(12, 12), 0);
  part.define(registry, nullptr, FL_WHITE);
  EXPECT_EQ(registry.busy_position(12, 12), 1);
  EXPECT_EQ(part.my_background_color(), static_cast<int>(FL_WHITE));

  ASSERT_EQ(part.moveredraw(30, 0), 0);
  part.define(registry, nullptr, FL_BLUE);
  EXPECT_EQ(part.actual_first_xpos(), 10);
  registry.suppart(&part);  // defined twice, so entered twice
}

}  // namespace
