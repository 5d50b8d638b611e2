// The aligned layout as a plain computation: which strip each side takes,
// in which order, and what is left to the client.
#include "AlignLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Found by the test framework's printer beside TRect, in the global namespace.
void PrintTo(const TRect& r, std::ostream* out)
{
    *out << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

namespace {

// One layout: the client rectangle, the items with their alignments and starting bounds, and the
// rectangle expected for each item, in the items' order.
struct AlignCase {
    const char* name;
    TRect client;
    std::vector<TAlignItem> items;
    std::vector<TRect> expected;
};

class AlignLayoutCases : public testing::TestWithParam<AlignCase> {};

// AlignLayout returns one rectangle per item in input order; the sizes are checked first so that
// the loop never reads past expected.
TEST_P(AlignLayoutCases, PlaceEachItem)
{
    const AlignCase& c = GetParam();
    const std::vector<TRect> placed = AlignLayout(c.client, c.items);
    ASSERT_EQ(placed.size(), c.expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i], c.expected[i]) << "item " << i;
}

// 200 by 100 from the origin, so the strips are easy to read: a top item 20 high becomes
// (0,0)-(200,20).
const TRect client{0, 0, 200, 100};

// In LeftAndRight, the top and bottom strips take rows 0..10 and 80..100 before the sides do,
// though they are listed after them, so left gets (0,10)-(30,80). In StripsOfOneSide, the top item
// at 0 is placed first and the one at 50 stacks below it at 5..15. When strips overrun the space,
// the bottom strip is cut to 80..100 and the client gets an empty rectangle at row 80. The name
// lambda turns each case name into the test's name suffix, which the framework requires to be
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sides, AlignLayoutCases, testing::Values(
    AlignCase{"TopKeepsItsHeightAndTakesTheWidth", client,
              {{alTop, {5, 40, 50, 60}}},
              {{0, 0, 200, 20}}},
    AlignCase{"BottomStandsOnTheBottomEdge", client,
              {{alBottom, {5, 5, 50, 35}}},
              {{0, 70, 200, 100}}},
    AlignCase{"LeftAndRightTakeTheHeightLeftByTopAndBottom", client,
              {{alLeft, {0, 0, 30, 10}}, {alRight, {0, 0, 40, 10}}, {alTop, {0, 0, 10, 10}}, {alBottom, {0, 0, 10, 20}}},
              {{0, 10, 30, 80}, {160, 10, 200, 80}, {0, 0, 200, 10}, {0, 80, 200, 100}}},
    AlignCase{"ClientTakesWhatTheSidesLeave", client,
              {{alClient, {1, 1, 2, 2}}, {alTop, {0, 0, 10, 10}}, {alLeft, {0, 0, 25, 10}}},
              {{25, 10, 200, 100}, {0, 0, 200, 10}, {0, 10, 25, 100}}},
    AlignCase{"NotAlignedItemsKeepTheirBounds", client,
              {{alNone, {5, 6, 7, 8}}, {alCustom, {9, 10, 11, 12}}, {alClient, {0, 0, 1, 1}}},
              {{5, 6, 7, 8}, {9, 10, 11, 12}, {0, 0, 200, 100}}},
    AlignCase{"StripsOfOneSideStackInTheOrderOfTheirPositions", client,
              {{alTop, {0, 50, 10, 60}}, {alTop, {0, 0, 10, 5}}, {alBottom, {0, 90, 10, 100}}, {alBottom, {0, 0, 10, 15}}},
              {{0, 5, 200, 15}, {0, 0, 200, 5}, {0, 90, 200, 100}, {0, 75, 200, 90}}},
    AlignCase{"LeftAndRightStackFromTheirEdges", client,
              {{alRight, {150, 0, 160, 10}}, {alRight, {180, 0, 200, 10}}, {alLeft, {30, 0, 40, 10}}, {alLeft, {0, 0, 20, 10}}},
              {{170, 0, 180, 100}, {180, 0, 200, 100}, {20, 0, 30, 100}, {0, 0, 20, 100}}},
    AlignCase{"EqualPositionsKeepTheOrderOfTheItems", client,
              {{alTop, {0, 0, 10, 10}}, {alTop, {0, 0, 10, 20}}},
              {{0, 0, 200, 10}, {0, 10, 200, 30}}},
    AlignCase{"StripsDeeperThanTheSpaceAreCutAndLeaveNothing", client,
              {{alTop, {0, 0, 10, 80}}, {alBottom, {0, 0, 10, 50}}, {alClient, {0, 0, 10, 10}}},
              {{0, 0, 200, 80}, {0, 80, 200, 100}, {0, 80, 200, 80}}},
    AlignCase{"AnOffsetClientAreaIsFilledFromItsOwnEdges", TRect{4, 4, 196, 96},
              {{alTop, {0, 0, 10, 10}}, {alClient, {0, 0, 10, 10}}},
              {{4, 4, 196, 14}, {4, 14, 196, 96}}}),
    [](const testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

}  // namespace
