/*
 * Checks the integer parsing and formatting, trimming, searching and substring helpers of
 * vcl/sysutils.h against fixed expected results. One table of integer texts is run once for each
 * character width, each text being converted from UTF-8 to the width under test before it is
 * parsed. The other tests call the helpers directly with narrow or UTF-16 literals. No test shares
 * state with another, so their order does not matter.
 */
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/unit/char_widths.h"

namespace {

using char_widths::From;
using char_widths::ToUtf8;

// The text is held as UTF-8, and value is read only when ok is true; the failing rows just fill it
// with 0.
struct IntCase {
    const char* text;
    bool ok;
    std::int32_t value;
};

// Decimal texts must fit the signed 32-bit range, while hexadecimal ones may fill all 32 bits and
// are taken as a bit pattern: $FFFFFFFF gives -1, yet 2147483648 fails. A minus sign is applied
// after that, so -$10 gives -16 and -$80000000 wraps to the minimum again.
const IntCase kIntCases[] = {
    {"12", true, 12},
    {"  7", true, 7},
    {"+3", true, 3},
    {"-2", true, -2},
    {"$1F", true, 31},
    {"x1f", true, 31},
    {"X1F", true, 31},
    {"0x1F", true, 31},
    {"0X1F", true, 31},
    {"007", true, 7},
    {"0", true, 0},
    {"-0", true, 0},
    {"-$10", true, -16},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
    {"00000000002147483647", true, 2147483647},
    {"$FFFFFFFF", true, -1},
    {"$80000000", true, std::numeric_limits<std::int32_t>::min()},
    {"-$80000000", true, std::numeric_limits<std::int32_t>::min()},
    {"$7fffffff", true, 2147483647},
    {"$00000000FFFFFFFF", true, -1},  // leading zeros are not significant
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"$100000000", false, 0},  // nine significant digits
    {"7 ", false, 0},
    {"1.5", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"\t7", false, 0},
    {"- 7", false, 0},
    {"+-7", false, 0},
    {"-", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"x", false, 0},
    {"$G", false, 0},
    {"1e3", false, 0},
    {"\xC2\xA0"
     "7",
     false, 0},  // a no-break space is not a blank
};

template <class CharT>
class StrToIntInEachWidth : public testing::Test {};
TYPED_TEST_SUITE(StrToIntInEachWidth, char_widths::CharWidths, char_widths::WidthName);

TYPED_TEST(StrToIntInEachWidth, DecimalHexLimitsAndFailures) {
    for (const auto& c : kIntCases) {
        const auto text = From<TypeParam>(c.text);
        if (c.ok) {
            EXPECT_EQ(vcl::StrToInt(text), c.value) << c.text;
        } else {
            // Caught by hand rather than with EXPECT_THROW, because the message must also quote
            // the input unchanged, blanks included.
            try {
                vcl::StrToInt(text);
                ADD_FAILURE() << "no error for '" << c.text << "'";
            } catch (const vcl::EConvertError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "'" + std::string(c.text) + "' is not a valid integer value");
            }
        }
    }
}

TEST(StrToInt, MessageKeepsNonAsciiText) {
    try {
        vcl::StrToInt(std::u16string(u"\u00e97\U0001F600"));
        FAIL() << "no error";
    } catch (const vcl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'\u00e97\U0001F600' is not a valid integer value");
    }
    try {
        vcl::StrToInt(std::string("\x80"));  // the euro sign in the ANSI code page
        FAIL() << "no error";
    } catch (const vcl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'\u20ac' is not a valid integer value");
    }
}

TEST(IntToStr, RendersDecimalWithoutLeadingZeros) {
    EXPECT_EQ(vcl::IntToStr<char>(0), "0");
    EXPECT_EQ(vcl::IntToStr<char16_t>(15), u"15");
    // The minimum has no positive counterpart in 32 bits, so code that negated it before taking
    // digits would overflow.
    EXPECT_EQ(vcl::IntToStr<char>(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(Trim, RemovesCodes32AndBelowOnly) {
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the "a" would become part of it.
    EXPECT_EQ(vcl::Trim(std::u16string(u" \t\r\n\x01"
                                       u"a b\x1f ")),
              u"a b");
    EXPECT_EQ(vcl::Trim(std::u16string(u"\u00a0x\u3000")), u"\u00a0x\u3000");
    EXPECT_EQ(vcl::Trim(std::u16string(u" \t ")), u"");
    // ANSI bytes above 127 are characters, not controls.
    EXPECT_EQ(vcl::Trim(std::string("\xe9 \xa0")), "\xe9 \xa0");
}

TEST(Pos, FindsFirstOccurrenceOneBased) {
    EXPECT_EQ(vcl::Pos(u":", std::u16string(u"a:b:c")), 2);
    EXPECT_EQ(vcl::Pos(u":", std::u16string(u"abc")), 0);
    EXPECT_EQ(vcl::Pos(":", std::string(":")), 1);
    // An empty search text counts as not found, unlike std::string::find, which would report a
    // match at the start.
    EXPECT_EQ(vcl::Pos(u"", std::u16string(u"abc")), 0);
}

// A start below 1 counts as 1 and does not shorten the count: start -5 with count 2 still gives
// "ab". In the last two rows, a count cut to 32 bits would become -1 or 0 and give an empty text.
TEST(Copy, FollowsTheSubstringRule) {
    const std::u16string text = u"abcdef";
    struct Case {
        std::int64_t start;
        std::int64_t count;
        const char16_t* expected;
    } cases[] = {
        {1, 3, u"abc"},
        {3, 2, u"cd"},
        {5, 100, u"ef"},
        {0, 2, u"ab"},
        {-5, 2, u"ab"},
        {6, 1, u"f"},
        {7, 1, u""},
        {1, 0, u""},
        {1, -1, u""},
        {2, 5, u"bcdef"},
        // Differences of 32-bit values that need 64 bits.
        {std::numeric_limits<std::int32_t>::min(), 4294967295LL, u"abcdef"},
        {1, 4294967296LL, u"abcdef"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vcl::Copy(text, c.start, c.count), c.expected)
            << "start " << c.start << " count " << c.count;
    }
    EXPECT_EQ(vcl::Copy(std::string(), 1, 1), "");
}

}  // namespace
