#include "vcl/classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/textlines.h"
#include "vcl/unicode.h"

namespace {

// Records when updates are suspended and resumed.
class UpdateRecordingList : public vcl::TStringList<char> {
public:
    std::vector<bool> states;
    bool failSuspend = false;

protected:
    void SetUpdateState(bool updating) override {
        states.push_back(updating);
        if (updating && failSuspend) throw vcl::EStringListError(u"cannot suspend");
    }
};

TEST(TStringList, KeepsOrderAndDuplicatesAndChecksIndexes) {
    vcl::TStringList<char> list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.Add("b"), 2);
    list.Put(1, "c");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0] + list[1] + list[2], "bcb");
    EXPECT_THROW(list.Get(3), vcl::EStringListError);
    EXPECT_THROW(list.Get(-1), vcl::EStringListError);
    EXPECT_THROW(list.Put(3, "x"), vcl::EStringListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStrings, UpdatesNestByACounter) {
    UpdateRecordingList list;
    list.BeginUpdate();
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_TRUE(list.Updating());
    list.EndUpdate();
    EXPECT_FALSE(list.Updating());
    // An unmatched EndUpdate changes nothing and does not resume twice.
    list.EndUpdate();
    EXPECT_EQ(list.states, (std::vector<bool>{true, false}));

    // A suspend that fails leaves nothing suspended, so the next BeginUpdate tries again.
    UpdateRecordingList failing;
    failing.failSuspend = true;
    EXPECT_THROW(failing.BeginUpdate(), vcl::EStringListError);
    EXPECT_FALSE(failing.Updating());
    failing.failSuspend = false;
    failing.BeginUpdate();
    EXPECT_EQ(failing.states, (std::vector<bool>{true, true}));
}

struct SplitCase {
    const char16_t* text;
    std::vector<std::u16string> lines;
};

TEST(TextLines, SplitsAtCrLfOnlyAndJoinsBackExactly) {
    const SplitCase cases[] = {
        {u"", {}},
        {u"\r\n", {u""}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\n\r\n", {u"a", u""}},
        {u"a\r\nb", {u"a", u"b"}},
        // A lone CR or LF belongs to its line, as in the system's edit control.
        {u"a\nb\rc\r\nd", {u"a\nb\rc", u"d"}},
        {u"\r\r\n\n", {u"\r", u"\n"}},
    };
    for (const auto& c : cases) {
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

TEST(Unicode, ConvertsBetweenUtf8AndUtf16AndMarksBrokenInput) {
    const std::u16string wide = u"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(vcl::Utf8ToUtf16(vcl::Utf16ToUtf8(wide)), wide);
    EXPECT_EQ(vcl::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");            // unpaired surrogate
    EXPECT_EQ(vcl::Utf8ToUtf16("\xC3"), u"\uFFFD");                      // cut sequence
    EXPECT_EQ(vcl::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong form
    EXPECT_EQ(vcl::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
}

// Windows-1252: the portable table, and the code page that Wine gives the tests.
TEST(Unicode, AnsiIsWindows1252) {
    EXPECT_EQ(vcl::AnsiToUnicode("\x80\x9f\xe9\x81"), u"\u20ac\u0178\u00e9\u0081");
    EXPECT_EQ(vcl::UnicodeToAnsi(u"\u20ac\u00e9\u4e2d"), "\x80\xe9?");
}

}  // namespace
