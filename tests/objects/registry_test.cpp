/*
 * Checks the movepart_manager registry case by case: how collision and busy_position treat shared
 * edges and fractional offsets, what a part entered twice or never entered does, whether removal
 * keeps the others in order, and how parts_fall moves free parts but spares carried ones. Every
 * part is built by make_part, so it is registered from the moment it is made, and each test builds
 * its own registry so no part outlives its registry.
 */
#include <gtest/gtest.h>

#include "part_builder.h"

namespace {

using objects_test::make_part;
using objects_test::Rect;

struct CollisionCase {
  const char* label;
  Rect other;
  int expected;
};

// Against a 10 x 10 rectangle at (10, 10).
const CollisionCase collision_cases[] = {
    {"shared right edge", {20, 10, 10, 10}, 0},
    {"one pixel into the right edge", {19, 10, 10, 10}, 1},
    {"shared bottom edge", {10, 20, 10, 10}, 0},
    {"one pixel into the bottom edge", {10, 19, 10, 10}, 1},
    {"shared left edge", {0, 10, 10, 10}, 0},
    {"shared top edge", {10, 0, 10, 10}, 0},
    {"corners touching", {20, 20, 5, 5}, 0},
    {"corners overlapping by one pixel", {19, 19, 5, 5}, 1},
    {"fraction truncated into the neighbour", {19.9, 10, 10, 10}, 1},
    {"inside", {12, 12, 2, 2}, 1},
};

// Rectangles that only share an edge or a corner do not collide; 19.9 truncates to 19, one column
// into the fixed part's columns 10 to 19.
TEST(Registry, CollisionIsStrictAtSharedEdgesAndTruncatesOffsets) {
  for (const CollisionCase& c : collision_cases) {
    movepart_manager registry;
    auto fixed = make_part(registry, {10, 10, 10, 10});
    auto other = make_part(registry, c.other);
    EXPECT_EQ(registry.collision(other.get()), c.expected) << c.label;
    // Collision must give the same answer from either side of the pair.
    EXPECT_EQ(registry.collision(fixed.get()), c.expected) << c.label << ", asked the other way";
  }
}

struct BusyCase {
  const char* label;
  int px, py;
  int expected;
};

// A 5 x 4 rectangle at (10, 20) answers for columns 10..15 and rows 20..24.
const BusyCase busy_cases[] = {
    {"top-left corner", 10, 20, 1},
    {"last column (left + w)", 15, 22, 1},
    {"last row (top + h)", 12, 24, 1},
    {"far corner", 15, 24, 1},
    {"one column further", 16, 22, 0},
    {"one row further", 12, 25, 0},
    {"one column before", 9, 22, 0},
    {"one row before", 12, 19, 0},
};

TEST(Registry, BusyPositionIncludesTheLastColumnAndRow) {
  movepart_manager registry;
  auto part = make_part(registry, {10, 20, 5, 4});
  for (const BusyCase& c : busy_cases)
    EXPECT_EQ(registry.busy_position(c.px, c.py), c.expected) << c.label;
}

// busy_position truncates the offset and the position apart; collision truncates
// their sum. With offset -10.5 at x = 20.9 the one starts at column 10, the other at 9.
TEST(Registry, BusyPositionTruncatesOffsetAndPositionSeparately) {
  movepart_manager registry;
  auto part = make_part(registry, {-10.5, 0, 4, 4});
  // Moved from 0 to 20.9 with nothing in the way, so the move is accepted.
  ASSERT_EQ(part->moveredraw(20.9, 0), 0);
  EXPECT_EQ(registry.busy_position(9, 2), 0);
  EXPECT_EQ(registry.busy_position(10, 2), 1);
  // A one-column probe registered at column 9 finds the part there, though busy_position(9, 2)
  // answered 0 just before.
  auto probe = make_part(registry, {9, 0, 1, 4});
  EXPECT_EQ(registry.collision(probe.get()), 1) << "collision sees column 9 covered";
}

TEST(Registry, PartEnteredTwiceCollidesWithItselfUntilOneEntryIsRemoved) {
  movepart_manager registry;
  auto part = make_part(registry, {10, 10, 5, 5});
  // Entered a second time, the part meets its own second entry, so the move is refused and it
  // stays at 10.
  registry.addpart(part.get());
  EXPECT_EQ(part->moveredraw(1, 0), 1);
  EXPECT_EQ(part->actual_first_xpos(), 10);

  // Of two consecutive entries one call removes only the first.
  registry.suppart(part.get());
  // With one entry left the move to 11 succeeds, so the part now answers for columns 11 to 16.
  EXPECT_EQ(part->moveredraw(1, 0), 0);
  EXPECT_EQ(registry.busy_position(11, 12), 1) << "the second entry is still there";
}

TEST(Registry, RemovingAnUnregisteredPartChangesNothing) {
  movepart_manager registry;
  auto left = make_part(registry, {0, 0, 10, 10});
  auto right = make_part(registry, {10, 0, 10, 10});
  // Made without a registry, stranger was never entered, so suppart finds nothing to remove.
  movepart stranger;
  stranger.add(0, 0, 10, 10, FL_RED);
  registry.suppart(&stranger);
  EXPECT_EQ(right->moveredraw(-1, 0), 1) << "left is still an obstacle";
  EXPECT_EQ(registry.busy_position(15, 5), 1) << "right is still present";
}

TEST(Registry, RemovalKeepsTheOrderOfTheOthers) {
  movepart_manager registry;
  auto first = make_part(registry, {0, 0, 10, 10});
  auto middle = make_part(registry, {20, 0, 10, 10});
  auto last = make_part(registry, {40, 0, 10, 10});
  // Columns 20 to 30 become free, while first and last stay entered; last moved back 31 pixels
  // lands at 9, across first's columns 0 to 9.
  registry.suppart(middle.get());
  EXPECT_EQ(registry.busy_position(25, 5), 0);
  EXPECT_EQ(registry.busy_position(5, 5), 1);
  EXPECT_EQ(registry.busy_position(45, 5), 1);
  EXPECT_EQ(last->moveredraw(-31, 0), 1) << "last still collides with first";
}

TEST(Registry, PartsFallLeavesCarriedPartsWhereTheyAre) {
  movepart_manager registry;
  // The floor hangs on a hook just below it: the hook cannot fall without the floor
  // first moving into the hook's place, so neither ever falls.
  auto floor = make_part(registry, {0, 100, 200, 5});
  auto hook = make_part(registry, {0, 105, 200, 5});
  hook->link(floor.get());
  auto carrier = make_part(registry, {10, 90, 20, 10});
  auto lifted = make_part(registry, {10, 50, 20, 10});
  carrier->link(lifted.get());
  auto loose = make_part(registry, {100, 50, 20, 10});

  // One call moves each free part down one pixel: loose goes from 50 to 51, while carrier, whose
  // bottom rests on the floor's top at 100, and lifted, which carrier holds, stay where they are.
  registry.parts_fall();
  EXPECT_EQ(floor->actual_first_ypos(), 100);
  EXPECT_EQ(carrier->actual_first_ypos(), 90);
  EXPECT_EQ(lifted->actual_first_ypos(), 50);
  EXPECT_EQ(loose->actual_first_ypos(), 51);

  // Once unlinked, lifted is free and falls one pixel on the next call.
  carrier->unlink();
  registry.parts_fall();
  EXPECT_EQ(lifted->actual_first_ypos(), 51);
  hook->unlink();
}

}  // namespace
