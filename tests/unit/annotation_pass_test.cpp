// The annotation pass on a line list that behaves like the text box (CR LF lines, an empty
// last line after a final break not counted) and records how the pass uses it.
#include "annotator/annotation_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "recording_list.h"
#include "vcl/exceptions.h"
#include "vcl/textlines.h"

namespace {

using vcl::UnicodeString;

// Box text split into lines, with a log of every access, so that tests can check that the
// pass holds an update around all of its work, counts once, reads each line once and
// writes each line at most once.
class RecordingLines : public unittest::RecordingUpdates<vcl::TStrings<char16_t>> {
public:
    explicit RecordingLines(const UnicodeString& boxText) : box_(boxText) {}

    int Count() const override {
        ++countCalls;
        return box_.Count();
    }
    UnicodeString Get(int index) const override {
        CheckRange(index);
        reads.push_back(index);
        return box_.Get(index);
    }
    void Put(int index, UnicodeString text) override {
        CheckRange(index);
        writes.push_back(index);
        if (!Updating()) ++writesOutsideUpdate;
        box_.Put(index, std::move(text));
    }
    int Add(UnicodeString text) override {
        ++structuralChanges;
        box_.Add(std::move(text));
        return box_.Count() - 1;
    }
    void Clear() override {
        ++structuralChanges;
        box_.Clear();
    }

    UnicodeString Text() const { return box_.Text(); }
    std::vector<UnicodeString> Lines() const {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < box_.Count(); ++i) lines.push_back(box_.Get(i));
        return lines;
    }

    mutable int countCalls = 0;
    mutable std::vector<int> reads;
    std::vector<int> writes;
    int writesOutsideUpdate = 0;
    int structuralChanges = 0;

private:
    // Not CheckIndex: that asks Count(), which the log must show only when the pass asks.
    void CheckRange(int index) const {
        if (index < 0 || index >= box_.Count())
            throw vcl::EStringListError(u"List index out of bounds");
    }

    vcl::TextLines<char16_t> box_;
};

// What every pass must leave behind, whether it ended normally or with an error: one
// suspend and one resume, one count, lines read in order at most once (all of them when
// the pass completed), every write to a line already read, and nothing added or removed.
void ExpectOneLinearPass(const RecordingLines& lines, bool completed) {
    EXPECT_EQ(lines.states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(lines.Updating());
    EXPECT_EQ(lines.countCalls, 1);
    for (size_t i = 0; i < lines.reads.size(); ++i) EXPECT_EQ(lines.reads[i], static_cast<int>(i));
    if (completed) {
        EXPECT_EQ(lines.reads.size(), lines.Lines().size());
    }
    for (size_t i = 1; i < lines.writes.size(); ++i)
        EXPECT_LT(lines.writes[i - 1], lines.writes[i]);
    for (int w : lines.writes) EXPECT_LT(w, static_cast<int>(lines.reads.size()));
    EXPECT_EQ(lines.writesOutsideUpdate, 0);
    EXPECT_EQ(lines.structuralChanges, 0);
}

// Runs the pass on a box text and returns the box text afterwards.
UnicodeString Annotate(const UnicodeString& boxText, const UnicodeString& startColumn) {
    RecordingLines lines(boxText);
    annotator::AnnotateLines(lines, startColumn);
    ExpectOneLinearPass(lines, true);
    return lines.Text();
}

// The conversion message that the pass raised, or "" when it raised none.
UnicodeString ErrorOf(RecordingLines& lines, const UnicodeString& startColumn) {
    try {
        annotator::AnnotateLines(lines, startColumn);
    } catch (const vcl::EConvertError& e) {
        return e.Message();
    }
    return u"";
}

const UnicodeString kGuid = u"{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3}";  // RFCRND
const UnicodeString kBare = u"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3";

// 60 characters, first colon at 40. Position 1 and position 5 each open a text that is
// accepted and can be tagged, so the tagged line shows exactly which characters were taken.
const UnicodeString kWorked = u"{ab {01234567-89AB-4DEF-A123-456789ABCD:  trailing text 1234";

TEST(AnnotateLines, WorkedLineTakesCountCharactersFromStartColumn) {
    ASSERT_EQ(kWorked.size(), 60u);
    ASSERT_EQ(kWorked.find(u':'), 39u);
    const struct {
        const char16_t* start;
        const char16_t* expected;
    } cases[] = {
        // Everything before the colon; digits at line positions 16 and 21.
        {u"1", u"MSFT   {ab {01234567-89AB-4DEF-A123-456789ABCD trailing text 1234"},
        // The first four characters passed over; digits at line positions 20 and 25.
        {u"5", u"RFCRND {01234567-89AB-4DEF-A123-456789ABCD trailing text 1234"},
        {u"0", u"MSFT   {ab {01234567-89AB-4DEF-A123-456789ABCD: trailing text 1234"},
        {u"-5", u"MSFT   {ab {01234567-89AB-4DEF-A123-456789ABCD:  tra trailing text 1234"},
        {u"-30",
         u"MSFT   {ab {01234567-89AB-4DEF-A123-456789ABCD:  trailing text 1234 trailing text 1234"},
        // b - N would leave the 32-bit range here; the whole line is still taken.
        {u"-2147483648",
         u"MSFT   {ab {01234567-89AB-4DEF-A123-456789ABCD:  trailing text 1234 trailing text 1234"},
        {u"$80000000",
         u"MSFT   {ab {01234567-89AB-4DEF-A123-456789ABCD:  trailing text 1234 trailing text 1234"},
        // At or past the colon: nothing taken, the line stays.
        {u"40", kWorked.c_str()},
        {u"50", kWorked.c_str()},
        {u"2147483647", kWorked.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vcl::Utf16ToUtf8(c.start));
        EXPECT_EQ(Annotate(kWorked, c.start), c.expected);
    }
}

TEST(AnnotateLines, StartColumnTextIsConvertedAsAnInteger) {
    // Each line puts the GUID at the column that the text should give.
    const struct {
        const char16_t* start;
        UnicodeString line;
        UnicodeString expected;
    } cases[] = {
        {u"12", UnicodeString(11, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"  7", UnicodeString(6, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"+3", u".." + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"007", UnicodeString(6, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"$1F", UnicodeString(30, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"x1f", UnicodeString(30, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"0X1F", UnicodeString(30, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"x10", UnicodeString(15, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        {u"$10", UnicodeString(15, u'.') + kGuid + u":x", u"RFCRND " + kGuid + u" x"},
        // Two characters past the colon join the candidate text.
        {u"-2", kGuid + u": ab", u"RFCRND " + kGuid + u": a ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vcl::Utf16ToUtf8(c.start));
        EXPECT_EQ(Annotate(c.line, c.start), c.expected);
    }
}

TEST(AnnotateLines, BadStartColumnFailsAtFirstColonLineNamingTheWholeText) {
    // The first colon line holds no GUID: the start column is converted before the text
    // before the colon is looked at.
    const UnicodeString box = u"no colon here\r\nname: value\r\n" + kGuid + u": one\r\n";
    const char16_t* bad[] = {u"7 ",          u"1.5",        u"",       u"   ", u"-",
                             u"$",           u"0x",         u"\t7",    u"1e3", u"2147483648",
                             u"-2147483649", u"$100000000", u"\u00e97"};
    for (const char16_t* start : bad) {
        SCOPED_TRACE(vcl::Utf16ToUtf8(start));
        RecordingLines lines(box);
        UnicodeString expected = u"'";
        expected += start;
        expected += u"' is not a valid integer value";
        EXPECT_EQ(ErrorOf(lines, start), expected);
        EXPECT_EQ(lines.Text(), box);
        EXPECT_TRUE(lines.writes.empty());
        // Stopped at the first colon line, the second of the box.
        EXPECT_EQ(lines.reads, (std::vector<int>{0, 1}));
        ExpectOneLinearPass(lines, false);
    }
}

TEST(AnnotateLines, StartColumnIsNotConvertedWithoutColonLines) {
    const UnicodeString boxes[] = {
        u"",
        u"\r\n",
        kGuid + u"\r\n" + kBare + u" text without the mark\r\n\r\nlast",
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(vcl::Utf16ToUtf8(box));
        RecordingLines lines(box);
        EXPECT_EQ(ErrorOf(lines, u"not a number"), u"");
        EXPECT_EQ(lines.Text(), box);
        ExpectOneLinearPass(lines, true);
    }
}

TEST(AnnotateLines, LineShapes) {
    const struct {
        const char* what;
        const char16_t* start;
        UnicodeString line;
        UnicodeString expected;
    } cases[] = {
        {"bare GUID is wrapped", u"1", kBare + u": Print spooler",
         u"RFCRND " + kGuid + u" Print spooler"},
        {"braced GUID is not wrapped again", u"1",
         u"{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}:Clock service",
         u"RFCTIM {C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3} Clock service"},
        {"7-character tag", u"1", u"{A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C}:Old control",
         u"RFCv13! {A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C} Old control"},
        {"blanks and tabs trimmed on both sides", u"1", u" \t" + kGuid + u"\t  :\t  spooler \t",
         u"RFCRND " + kGuid + u" spooler"},
        {"control characters trimmed too", u"1", u"\x01\x1f" + kGuid + u":x\x7f\x1f",
         u"RFCRND " + kGuid + u" x\x7f"},
        {"cut at the first of two colons", u"1", kGuid + u": a: b", u"RFCRND " + kGuid + u" a: b"},
        {"colon last: line ends in one blank", u"1", kGuid + u":", u"RFCRND " + kGuid + u" "},
        {"colon first", u"1", u":" + kGuid, u":" + kGuid},
        {"only blanks and tabs before the colon", u"1", u" \t :" + kGuid, u" \t :" + kGuid},
        {"no-break space is not trimmed", u"1", u"\u00a0" + kGuid + u":x",
         u"\u00a0" + kGuid + u":x"},
        {"plain text before the colon", u"1", u"name: value", u"name: value"},
        {"32 digits without dashes", u"1", u"3f2a8c417d0e4b6a9c125e7f80a1b2c3: x",
         u"3f2a8c417d0e4b6a9c125e7f80a1b2c3: x"},
        {"asterisk pattern", u"1", u"{********-****-****-****-************}: pattern",
         u"{********-****-****-****-************}: pattern"},
        {"asterisk where the digits would tag", u"1", u"{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2*3}: x",
         u"{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2*3}: x"},
        {"asterisk after the colon is no obstacle", u"1", kGuid + u": *",
         u"RFCRND " + kGuid + u" *"},
        {"start column 0 keeps the colon inside the braces", u"0", kBare + u":x",
         u"RFCRND {" + kBare + u":} x"},
        {"start column 0 with braces", u"0", kGuid + u":x", u"RFCRND " + kGuid + u": x"},
        // A surrogate pair is two code units: the GUID begins at column 3.
        {"non-BMP character before the GUID", u"3", u"\U0001F600" + kGuid + u": \U0001F4C1 x",
         u"RFCRND " + kGuid + u" \U0001F4C1 x"},
        {"column inside a surrogate pair", u"2", u"\U0001F600" + kGuid + u":x",
         u"\U0001F600" + kGuid + u":x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Annotate(c.line, c.start), c.expected);
    }
}

TEST(AnnotateLines, LongLinesAreReadWhole) {
    const UnicodeString tail(5000, u'v');
    EXPECT_EQ(Annotate(kGuid + u":" + tail, u"1"), u"RFCRND " + kGuid + u" " + tail);
    // The colon lies far past character 4,096.
    const UnicodeString lead(4100, u' ');
    EXPECT_EQ(Annotate(lead + kGuid + u":end", u"1"), u"RFCRND " + kGuid + u" end");
    EXPECT_EQ(Annotate(lead + kGuid + u":end", u"4101"), u"RFCRND " + kGuid + u" end");
}

TEST(AnnotateLines, OnlyGuidLinesChangeAndLineBreaksStay) {
    const UnicodeString box = u"header line\r\n" + kBare + u": one\r\n\r\nname: value\r\n" +
                              u"{5B6C7D8E-9FA0-0B1C-AD2E-3F4A5B6C7D8E}:two\r\n";
    const UnicodeString expected = u"header line\r\nRFCRND " + kGuid +
                                   u" one\r\n\r\nname: value\r\n" +
                                   u"RFCv0! {5B6C7D8E-9FA0-0B1C-AD2E-3F4A5B6C7D8E} two\r\n";
    RecordingLines lines(box);
    annotator::AnnotateLines(lines, u"1");
    EXPECT_EQ(lines.Text(), expected);
    // The empty last line after the final break is no line of the box.
    EXPECT_EQ(lines.reads, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(lines.writes, (std::vector<int>{1, 4}));
    ExpectOneLinearPass(lines, true);
}

TEST(AnnotateLines, TaggingFailureKeepsEarlierReplacementsAndResumesUpdates) {
    const std::vector<UnicodeString> box = {
        kGuid + u": one",
        u"{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}: two",
        u"{0A1B2C3D-4E5F-G6A7-EB9C-0D1E2F3A4B5C}: three",
        kGuid + u": four",
        kGuid + u": five",
    };
    UnicodeString text;
    for (const auto& line : box) text += line + u"\r\n";
    RecordingLines lines(text);
    EXPECT_EQ(ErrorOf(lines, u"1"), u"'$G' is not a valid integer value");
    EXPECT_EQ(lines.Lines(),
              (std::vector<UnicodeString>{u"RFCRND " + kGuid + u" one",
                                          u"RFCTIM {C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3} two",
                                          box[2], box[3], box[4]}));
    EXPECT_EQ(lines.reads, (std::vector<int>{0, 1, 2}));
    ExpectOneLinearPass(lines, false);

    // A short accepted text fails on the missing version digit.
    RecordingLines shortText(u"{short}: x");
    EXPECT_EQ(ErrorOf(shortText, u"1"), u"'$' is not a valid integer value");
    ExpectOneLinearPass(shortText, false);
}

TEST(AnnotateLines, SecondPressChangesNothing) {
    const UnicodeString box = kBare + u": plain\r\n" + kGuid + u": a: b: c\r\n" +
                              u"{A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C}:Old: control\r\n" +
                              u"{2E3F4A5B-6C7D-4E8F-C9A0-B1C2D3E4F5A6}:x:y\r\nname: value\r\n";
    const UnicodeString once = Annotate(box, u"1");
    EXPECT_NE(once, box);
    EXPECT_EQ(Annotate(once, u"1"), once);
}

TEST(AnnotateLines, NestsInsideAnOuterUpdate) {
    RecordingLines lines(kGuid + u":x");
    lines.BeginUpdate();
    annotator::AnnotateLines(lines, u"1");
    EXPECT_TRUE(lines.Updating());
    EXPECT_EQ(lines.states, (std::vector<bool>{true}));
    lines.EndUpdate();
    EXPECT_EQ(lines.states, (std::vector<bool>{true, false}));
    EXPECT_EQ(lines.Text(), u"RFCRND " + kGuid + u" x");
}

// A failing write-back must not end the program from the guard's destructor: when a line
// fails, its error is the one that leaves; on the normal path the write-back error does.
TEST(AnnotateLines, FailedWriteBackNeverHidesTheLineError) {
    RecordingLines failing(kGuid + u":x\r\n{0A1B2C3D-4E5F-G6A7-EB9C-0D1E2F3A4B5C}:y\r\n");
    failing.failResume = true;
    EXPECT_EQ(ErrorOf(failing, u"1"), u"'$G' is not a valid integer value");
    EXPECT_FALSE(failing.Updating());

    RecordingLines good(kGuid + u":x");
    good.failResume = true;
    EXPECT_THROW(annotator::AnnotateLines(good, u"1"), vcl::EStringListError);
    EXPECT_FALSE(good.Updating());
}

}  // namespace
