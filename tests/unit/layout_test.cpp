// Where a form's controls go: the scale by the measured text height, the font's height at the
// screen's resolution, the anchored spans, and the cut of 64-bit sums to an int. The places
// below are velmora's: Memo1 at 8,8 926x562 and Edit1 at 752,376 121x21 in a 946x580 client
// area, designed for a text height of 13.
#include "vcl/layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace layout = vcl::layout;
using layout::Box;
using layout::Edges;

void ExpectBox(const Box& box, const Box& expected) {
    EXPECT_EQ(box.left, expected.left);
    EXPECT_EQ(box.top, expected.top);
    EXPECT_EQ(box.width, expected.width);
    EXPECT_EQ(box.height, expected.height);
}

TEST(Layout, ScalesRoundAsTheSystemDoes) {
    const struct {
        int value, numerator, denominator, expected;
    } cases[] = {
        {11, 96, 96, 11},   // the font's height at the design resolution
        {11, 120, 96, 14},  // 13.75
        {11, 144, 96, 17},  // 16.5: a half rounds away from 0
        {11, 72, 96, 8},    // 8.25
        {-3, 1, 2, -2},     // -1.5
        {-1, 1, 2, -1},     // -0.5
        {3, -1, 2, -2},     // either factor may carry the sign
        {3, 1, -2, -2},     // and the divisor too
        {-3, -1, -2, -2},         {0, -5, 3, 0}, {7, 1, 0, -1},  // no divisor: MulDiv's -1
        {-32768, 16, 13, -40330},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.value << " * " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(layout::MulDivRounded(c.value, c.numerator, c.denominator), c.expected);
#ifdef _WIN32
        // And the system, whose MulDiv the layout used before it moved here, agrees.
        EXPECT_EQ(MulDiv(c.value, c.numerator, c.denominator), c.expected);
#endif
    }
    EXPECT_EQ(layout::FontHeight(11, 120, 96), 14);
    EXPECT_EQ(layout::FontHeight(11, 96, 96), 11);
}

// The form's font measured: as designed (no change), larger at 120 DPI, smaller on a prefix
// without Tahoma, or not at all.
TEST(Layout, EveryPlaceAndSizeFollowsTheMeasuredTextHeight) {
    const vcl::formdesc::Bounds memo{8, 8, 926, 562};
    const vcl::formdesc::Bounds edit{752, 376, 121, 21};
    const struct {
        const char* what;
        int measured;
        bool rescales;
        Edges memo, edit;
        int clientWidth;
    } cases[] = {
        {"as designed", 13, false, {8, 8, 934, 570}, {752, 376, 873, 397}, 946},
        {"120 DPI", 16, true, {10, 10, 1150, 702}, {926, 463, 1074, 489}, 1164},
        {"no Tahoma", 12, true, {7, 7, 862, 526}, {694, 347, 806, 366}, 873},
        {"not measured", 0, false, {8, 8, 934, 570}, {752, 376, 873, 397}, 946},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const layout::Scale scale(13, c.measured);
        EXPECT_EQ(scale.Rescales(), c.rescales);
        EXPECT_EQ(scale(946), c.clientWidth);
        for (const auto& [bounds, expected] : {std::pair{memo, c.memo}, std::pair{edit, c.edit}}) {
            const Edges e = layout::Scaled(bounds, scale);
            EXPECT_EQ(e.left, expected.left);
            EXPECT_EQ(e.top, expected.top);
            EXPECT_EQ(e.right, expected.right);
            EXPECT_EQ(e.bottom, expected.bottom);
        }
    }
    // A designed text height of 0 (no description gives one) scales nothing.
    EXPECT_FALSE(layout::Scale(0, 16).Rescales());
    EXPECT_EQ(layout::Scale(0, 16)(946), 946);
}

TEST(Layout, AnchorsKeepTheirMarginsAsTheClientAreaChanges) {
    const Edges memo{8, 8, 934, 570};  // margins: 8 left and top, 12 right, 10 bottom
    const layout::Size designed{946, 580};
    using Anchors = vcl::formdesc::Anchors;
    const struct {
        const char* what;
        Anchors anchors;
        layout::Size client;
        Box expected;
    } cases[] = {
        {"all four, grown", {true, true, true, true}, {1096, 730}, {8, 8, 1076, 712}},
        {"all four, shrunk", {true, true, true, true}, {846, 480}, {8, 8, 826, 462}},
        // Smaller than both margins: no negative size.
        {"all four, below the margins", {true, true, true, true}, {10, 10}, {8, 8, 0, 0}},
        {"far edges only", {false, false, true, true}, {1096, 730}, {158, 158, 926, 562}},
        {"left and right", {true, true, true, false}, {1096, 730}, {8, 8, 1076, 562}},
        {"left and top", {true, true, false, false}, {1096, 730}, {8, 8, 926, 562}},
        {"none", {false, false, false, false}, {1096, 730}, {8, 8, 926, 562}},
        {"unchanged client", {false, false, true, true}, {946, 580}, {8, 8, 926, 562}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBox(layout::Anchored(memo, c.anchors, designed, c.client), c.expected);
    }
}

// Sums and differences that an int cannot hold are cut to its range, never wrapped.
TEST(Layout, HugeValuesClampInsteadOfOverflowing) {
    EXPECT_EQ(layout::ToInt(std::int64_t{1} << 40), INT_MAX);
    EXPECT_EQ(layout::ToInt(-(std::int64_t{1} << 40)), INT_MIN);
    EXPECT_EQ(layout::ToInt(-5), -5);

    EXPECT_EQ(layout::MulDivRounded(INT_MAX, INT_MAX, 1), INT_MAX);
    EXPECT_EQ(layout::MulDivRounded(INT_MIN, INT_MAX, 1), INT_MIN);
    EXPECT_EQ(layout::MulDivRounded(INT_MAX, 2, 2), INT_MAX);  // the product alone passes an int

    EXPECT_EQ(layout::Extent(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(layout::Extent(5, 3), 0);
    EXPECT_EQ(layout::Extent(-3, 5), 8);

    // The largest places a description gives, scaled by a huge measured text height.
    const Edges farthest = layout::Scaled({32767, -32768, 32767, 32767}, layout::Scale(1, 40000));
    EXPECT_EQ(farthest.left, 32767 * 40000);
    EXPECT_EQ(farthest.top, -32768 * 40000);
    EXPECT_EQ(farthest.right, INT_MAX);
    EXPECT_EQ(farthest.bottom, -1 * 40000);

    const Edges widest{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // Stretched: the far margin is -INT_MAX, so the length passes an int.
    ExpectBox(layout::Anchored(widest, {true, true, true, true}, {0, 0}, {INT_MAX, INT_MAX}),
              {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    // Moved with the far edge: the place falls below an int, the length passes it.
    ExpectBox(layout::Anchored(widest, {false, false, true, true}, {INT_MAX, INT_MAX}, {0, 0}),
              {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    ExpectBox(layout::Anchored(widest, {false, false, false, false}, {0, 0}, {5, 5}),
              {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
}

}  // namespace
