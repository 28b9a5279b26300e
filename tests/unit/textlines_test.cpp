// The text of an edit box as lines (vcl/textlines.h): where lines break, and what replacing
// and adding lines leave of the rest of the text.
#include "vcl/textlines.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shared/line_splits.h"
#include "vcl/unicode.h"

namespace {

TEST(TextLines, SplitsAtCrLfOnlyAndJoinsBackExactly) {
    for (const auto& c : shared::LineSplits()) {
        const vcl::TextLines<char16_t> lines{std::u16string_view(c.text)};
        SCOPED_TRACE(vcl::Utf16ToUtf8(c.text));
        ASSERT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines.Get(i), c.lines[i]);
        EXPECT_EQ(lines.Text(), c.text);
    }
}

TEST(TextLines, ReplacingAndAddingKeepTheOtherLinesAndBreaks) {
    vcl::TextLines<char16_t> lines{std::u16string(u"one\r\ntwo\r\nsix")};
    lines.Put(0, u"ONE!");
    EXPECT_EQ(lines.Text(), u"ONE!\r\ntwo\r\nsix");
    EXPECT_EQ(lines.EndOffset(0), 4u);
    EXPECT_EQ(lines.EndOffset(1), 9u);
    // A line replaced twice keeps only the last text; its neighbours stay as read.
    lines.Put(1, u"2");
    lines.Put(1, u"TWO");
    EXPECT_EQ(lines.Text(), u"ONE!\r\nTWO\r\nsix");
    EXPECT_EQ(lines.Size(), lines.Text().size());
    EXPECT_FALSE(lines.BreakAfter(2));
    // A last line without a break gets one before the new line; every added line ends in one.
    lines.Add(u"three");
    EXPECT_EQ(lines.Text(), u"ONE!\r\nTWO\r\nsix\r\nthree\r\n");
    EXPECT_EQ(lines.Size(), lines.Text().size());
    EXPECT_TRUE(lines.BreakAfter(2));
    EXPECT_EQ(lines.Line(2), u"six");
    lines.Clear();
    EXPECT_EQ(lines.Size(), 0u);
    lines.Add(u"x");
    EXPECT_EQ(lines.Text(), u"x\r\n");
}

}  // namespace
