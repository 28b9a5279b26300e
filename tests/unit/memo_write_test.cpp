// The write-back of a memo into its box (vcl/memo_write.h): the whole text, or the changed
// runs written over the text as read, which must give the same text, with stand-ins only on
// changed lines; the plan between the two; and what a box that refuses, cuts or fails a
// write is left holding, with the message that says so.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "tests/unit/memo_box.h"
#include "vcl/exceptions.h"
#include "vcl/memo_write.h"
#include "vcl/textlines.h"
#include "vcl/unicode.h"

namespace {

using Lines = vcl::TextLines<char16_t>;

// The whole text, taken from a copy of the lines: taking it uses them up.
std::u16string BoxText(Lines lines, vcl::LineSource source = vcl::LineSource::Utf16) {
    return vcl::TakeBoxText(lines, source);
}

// The runs' texts written over the text as read, the last run first, as the memo does.
std::u16string WrittenByRuns(const Lines& lines) {
    std::u16string text(lines.TextAsRead());
    const std::vector<Lines::Run> runs = lines.ChangedRuns();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const std::u16string replacement = vcl::RunText(lines, *run);
        EXPECT_EQ(replacement.size(), vcl::RunSize(lines, *run));
        text.replace(run->begin, run->end - run->begin, replacement);
    }
    return text;
}

TEST(RunText, ChangedRunsGiveTheWholeTextWithStandInsOnlyOnChangedLines) {
    const struct {
        const char* what;
        std::u16string read;
        std::function<void(Lines&)> change;
        std::u16string box;
        size_t runs;
    } cases[] = {
        {"nothing changed", u"a\r\nb\nc\r\n", [](Lines&) {}, u"a\r\nb\nc\r\n", 0},
        {"a NUL in a replaced line", u"a\r\nb\r\nc\r\n",
         [](Lines& l) { l.Put(1, std::u16string(u"B\0x", 3)); }, u"a\r\nB\u2400x\r\nc\r\n", 1},
        {"CR, LF and CR LF in a replaced line; lone ones elsewhere stay", u"x\ry\r\nz\nw\r\nlast\r",
         [](Lines& l) { l.Put(0, u"p\rq\nr\r\ns"); },
         u"p\u240Dq\u240Ar\u240D\u240As\r\nz\nw\r\nlast\r", 1},
        {"the first and the last line, without a final break", u"0\r\n1\r\n2\r\n3",
         [](Lines& l) {
             l.Put(0, u"A");
             l.Put(3, u"D");
         },
         u"A\r\n1\r\n2\r\nD", 2},
        {"neighbours make one run", u"0\r\n1\r\n2\r\n3\r\n4\r\n",
         [](Lines& l) {
             l.Put(3, u"D");
             l.Put(1, u"B");
             l.Put(2, u"C");
         },
         u"0\r\nB\r\nC\r\nD\r\n4\r\n", 1},
        {"added after a final break", u"a\r\n",
         [](Lines& l) {
             l.Add(u"b\n");
             l.Add(u"c");
         },
         u"a\r\nb\u240A\r\nc\r\n", 1},
        {"added after a last line without a break", u"a\r\nb", [](Lines& l) { l.Add(u"c"); },
         u"a\r\nb\r\nc\r\n", 1},
        {"the last line replaced and lines added: one run", u"a\r\nb",
         [](Lines& l) {
             l.Put(1, u"B");
             l.Add(u"c");
         },
         u"a\r\nB\r\nc\r\n", 1},
        {"a line replaced twice: only the last text shows", u"a\r\nb\r\nc",
         [](Lines& l) {
             l.Put(1, u"first\r\n");
             l.Put(1, u"B");
         },
         u"a\r\nB\r\nc", 1},
        {"an added line replaced", u"a\r\nb\r\n",
         [](Lines& l) {
             l.Add(u"c");
             l.Put(2, u"C\r");
         },
         u"a\r\nb\r\nC\u240D\r\n", 1},
        {"added to an empty text", u"",
         [](Lines& l) {
             l.Add(std::u16string(1, u'\0'));
             l.Add(u"y");
         },
         u"\u2400\r\ny\r\n", 1},
        {"replaced and added apart", u"a\r\nb\r\nc",
         [](Lines& l) {
             l.Put(0, u"A");
             l.Add(u"d");
         },
         u"A\r\nb\r\nc\r\nd\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines{std::u16string_view(c.read)};
        c.change(lines);
        EXPECT_EQ(BoxText(lines), c.box);
        EXPECT_EQ(BoxText(lines).size(), lines.Size());
        // Taking the text leaves only the text as read.
        Lines taken = lines;
        EXPECT_EQ(vcl::TakeBoxText(taken), c.box);
        EXPECT_EQ(taken.Count(), 0);
        EXPECT_EQ(taken.TextAsRead(), c.read);
        EXPECT_EQ(lines.ChangedRuns().size(), c.runs);
        EXPECT_EQ(WrittenByRuns(lines), c.box);
    }
}

// The whole text is the same wherever it is built: in the block (where its lines lie in
// order and it has room), in the text as read (where that may go and has room: the lines
// shrank) or in a new string; and the text as read stays unless it may go.
TEST(TakeBoxText, GivesTheSameTextWhereverItIsBuilt) {
    const std::u16string read = u"0: zero\r\nkeep\r\n2: two\r\n3: three";
    const struct {
        const char* what;
        std::function<void(Lines&)> change;
        std::u16string box;
    } cases[] = {
        {"every line replaced in order",
         [](Lines& l) {
             for (int i = 0; i < l.Count(); ++i) l.Put(i, u"L\n" + vcl::IntToStr<char16_t>(i));
         },
         u"L\u240A0\r\nL\u240A1\r\nL\u240A2\r\nL\u240A3"},
        {"every line replaced, the last first",
         [](Lines& l) {
             for (int i = l.Count() - 1; i >= 0; --i) l.Put(i, u"L" + vcl::IntToStr<char16_t>(i));
         },
         u"L0\r\nL1\r\nL2\r\nL3"},
        {"lines that grow, one kept between",
         [](Lines& l) {
             l.Put(0, u"TAG zero and more\r");
             l.Put(2, u"TAG two and more");
         },
         u"TAG zero and more\u240D\r\nkeep\r\nTAG two and more\r\n3: three"},
        {"lines that shrink, then one that grows",
         [](Lines& l) {
             l.Put(0, u"0");
             l.Put(2, u"");
             l.Put(3, u"three, longer than before\n");
         },
         u"0\r\nkeep\r\n\r\nthree, longer than before\u240A"},
        {"a line replaced twice, then one added",
         [](Lines& l) {
             l.Put(2, u"a long first text for line two");
             l.Put(2, u"2");
             l.Add(std::u16string(u"four\0", 5));
         },
         std::u16string(u"0: zero\r\nkeep\r\n2\r\n3: three\r\nfour\u2400\r\n")},
        {"cleared and added",
         [](Lines& l) {
             l.Clear();
             l.Add(u"x");
             l.Add(u"y\r");
         },
         u"x\r\ny\u240D\r\n"},
    };
    using Read = Lines::Read;
    for (const auto& c : cases) {
        for (const Read how : {Read::Keep, Read::Free}) {
            for (const size_t room : {size_t{0}, size_t{200}}) {
                SCOPED_TRACE(std::string(c.what) + (how == Read::Keep ? ", kept" : ", freed") +
                             ", room " + std::to_string(room));
                Lines lines(read);
                c.change(lines);
                lines.Reserve(room);
                const bool cleared = lines.Cleared();
                EXPECT_EQ(vcl::TakeBoxText(lines, vcl::LineSource::Utf16, how), c.box);
                EXPECT_EQ(lines.Count(), 0);
                EXPECT_EQ(lines.TextAsRead(), how == Read::Free || cleared ? u"" : read);
                EXPECT_EQ(lines.LengthAsRead(), read.size());
            }
        }
    }
}

// The crossover measured in the themed box lies near 300 runs of a few lines, at any size
// from 200,000 lines on; far fewer runs are replaced, far more make one whole write.
TEST(WholeWriteIsCheaper, OnlyWhereReplacingTheRunsCostsMore) {
    const struct {
        const char* what;
        size_t runs, runChars, boxLines, totalChars;
        bool whole;
    } cases[] = {
        {"10 lines appended at 200,000", 3, 700, 200000, 14000000, false},
        {"10 lines appended at 1,000,000", 3, 700, 1000000, 71000000, false},
        {"100 scattered lines at 200,000", 100, 7000, 200000, 14000000, false},
        {"1,000 scattered lines at 200,000", 1000, 70000, 200000, 14000000, true},
        {"one in 1,000 lines at 1,000,000", 1000, 70000, 1000000, 55000000, true},
        {"one long run of every line", 1, 14000000, 200000, 14000000, true},
        {"a few lines in a small box", 2, 40, 100, 4000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vcl::WholeWriteIsCheaper(c.runs, c.runChars, c.boxLines, c.totalChars), c.whole)
            << c.what;
    }
}

TEST(AppendShown, StandInsAreTheControlPictures) {
    std::u16string shown;
    vcl::AppendShown(shown, std::u16string(u"\0\r\n\t\u2400 \u00e9", 7));
    EXPECT_EQ(shown, u"\u2400\u240D\u240A\t\u2400 \u00e9");
}

// Only UTF-8 among the ANSI code pages holds the pictures; a real one in brakkon's lines
// must not look like the stand-in of a NUL, CR or LF, while velmora's pasted text keeps it.
TEST(BoxText, RealPicturesAreMarkedOnlyInAnsiLines) {
    const std::u16string pictures = u"\u2400\u240D\u240A";
    const std::u16string controls(u"\0\r\n", 3);
    const struct {
        vcl::LineSource source;
        std::u16string shownPictures;
    } cases[] = {
        {vcl::LineSource::Utf16, pictures},
        {vcl::LineSource::Ansi, u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        Lines lines(std::u16string(u"read \u2400\r\nplain\r\nlast"));
        lines.Put(1, pictures + controls);
        lines.Add(u"x" + pictures);
        // Text the box held stays as read; changed lines get the stand-ins and the marks.
        const std::u16string box = u"read \u2400\r\n" + c.shownPictures + pictures +
                                   u"\r\nlast\r\nx" + c.shownPictures + u"\r\n";
        EXPECT_EQ(BoxText(lines, c.source), box);
        std::u16string written(lines.TextAsRead());
        const std::vector<Lines::Run> runs = lines.ChangedRuns();
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            written.replace(run->begin, run->end - run->begin, vcl::RunText(lines, *run, c.source));
        }
        EXPECT_EQ(written, box);
    }
}

// The plan picks the whole write where nothing of the text read is left to replace in, or
// where it is cheaper; else the changed runs, in order.
TEST(PlanMemoWrite, ReplacesRunsOnlyInABoxThatStillHoldsTheTextRead) {
    std::u16string big;
    for (int i = 0; i < 20000; ++i) big += u"0123456789\r\n";
    const struct {
        const char* what;
        std::u16string text;
        bool cleared;
        std::vector<int> changed;
        bool whole;
        size_t runs;
    } cases[] = {
        {"cleared", big, true, {}, true, 0},
        {"empty when read", u"", false, {}, true, 0},
        {"two lines of a large box", big, false, {5, 9000}, false, 2},
        {"one line of a small box", u"a\r\nb\r\n", false, {1}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines(c.text);
        for (int index : c.changed) lines.Put(index, u"changed");
        if (c.cleared) lines.Clear();
        if (c.text.empty() || c.cleared) lines.Add(u"added");
        const vcl::MemoWrite write = vcl::PlanMemoWrite(lines);
        EXPECT_EQ(write.whole, c.whole);
        ASSERT_EQ(write.runs.size(), c.runs);
        for (size_t i = 0; i < c.runs; ++i) {
            EXPECT_EQ(write.runs[i].first, c.changed[i]);
        }
    }
}

// One press's write-back into a box that fails the calls it is told to: the box ends
// holding the whole new text, or exactly its text as read, and the error says which; only
// when the text read cannot be put back either does it hold something else, and says so.
TEST(WriteBackMemo, ABoxIsNeverLeftMixedAndTheMessageSaysWhatItHolds) {
    std::u16string before;
    for (int i = 0; i < 10000; ++i) before += u"line " + vcl::IntToStr<char16_t>(i) + u"\r\n";
    // Lines 2, 3 and 700 replaced: two runs, in a box large enough that replacing them is
    // cheaper than one whole write. Replaced, the last first.
    auto replaced = [&](std::vector<std::pair<int, std::u16string>> lines) {
        std::u16string text = before;
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            const std::u16string old = u"line " + vcl::IntToStr<char16_t>(line->first);
            text.replace(text.find(u"\n" + old + u"\r") + 1, old.size(), line->second);
        }
        return text;
    };
    const std::u16string changed = replaced({{2, u"TWO"}, {3, u"THREE"}, {700, u"SEVEN HUNDRED"}});
    // After the first replace (the run of line 700) and nothing else.
    const std::u16string firstRun = replaced({{700, u"SEVEN HUNDRED"}});
    const std::u16string cleared = u"one\r\ntwo\r\n";
    const size_t afterThree = changed.find(u"THREE") + 5;

    enum Change { kRuns, kClear, kEveryLine };
    using F = unittest::MemoBox::Fault;
    // Word for word: the user reads them in the error box.
    const char16_t* const kHeld =
        u"The changed lines could not be written into the text box; it holds its text as before";
    const char16_t* const kNotPutBack =
        u"The changed lines could not be written into the text box, nor its text put back";
    const size_t kNoCaret = unittest::MemoBox::kNoCaret;
    const struct {
        const char* what;
        Change change;
        std::vector<F> faults;  // by call, Replace and TrySetText counted together
        const char* calls;
        std::u16string holds;
        const char16_t* error;  // nullptr: the write-back succeeds
        size_t caret;
    } cases[] = {
        {"both runs replaced", kRuns, {}, "RR", changed, nullptr, afterThree},
        {"the first replace refused: one whole write",
         kRuns,
         {F::kRefuse},
         "RS",
         changed,
         nullptr,
         afterThree},
        {"the second replace refused",
         kRuns,
         {F::kNone, F::kRefuse},
         "RRS",
         changed,
         nullptr,
         afterThree},
        {"the second replace cut", kRuns, {F::kNone, F::kCut}, "RRS", changed, nullptr, afterThree},
        {"the second replace out of memory",
         kRuns,
         {F::kNone, F::kThrow},
         "RRS",
         changed,
         nullptr,
         afterThree},
        {"the whole write refused too: the text put back",
         kRuns,
         {F::kNone, F::kRefuse, F::kRefuse},
         "RRSS",
         before,
         kHeld,
         kNoCaret},
        {"the whole write cut", kRuns, {F::kRefuse, F::kCut}, "RSS", before, kHeld, kNoCaret},
        {"the whole write out of memory",
         kRuns,
         {F::kCut, F::kThrow},
         "RSS",
         before,
         kHeld,
         kNoCaret},
        {"the text put back refused too: the box as the failed writes left it",
         kRuns,
         {F::kNone, F::kRefuse, F::kRefuse, F::kRefuse},
         "RRSS",
         firstRun,
         kNotPutBack,
         kNoCaret},
        {"the text put back cut too",
         kRuns,
         {F::kRefuse, F::kRefuse, F::kCut},
         "RSS",
         before.substr(0, before.size() / 2),
         kNotPutBack,
         kNoCaret},
        // brakkon's list: Clear, then Add; one whole write into the box as read, which
        // keeps its own text when it refuses the new one, and shows it by its length.
        {"cleared and added", kClear, {}, "S", cleared, nullptr, cleared.size()},
        {"cleared, the whole write refused", kClear, {F::kRefuse}, "S", before, kHeld, kNoCaret},
        {"cleared, the whole write out of memory",
         kClear,
         {F::kThrow},
         "S",
         before,
         kHeld,
         kNoCaret},
        {"cleared, the whole write cut: the box holds a part, and says so",
         kClear,
         {F::kCut},
         "S",
         cleared.substr(0, cleared.size() / 2),
         kNotPutBack,
         kNoCaret},
        // Every line replaced: the whole write is the cheaper.
        {"every line replaced, the whole write refused",
         kEveryLine,
         {F::kRefuse},
         "S",
         before,
         kHeld,
         kNoCaret},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines(before);
        int caretLine = -1;
        if (c.change == kRuns) {
            lines.Put(2, u"TWO");
            lines.Put(700, u"SEVEN HUNDRED");
            lines.Put(3, u"THREE");
            caretLine = 3;
        } else if (c.change == kClear) {
            lines.Clear();
            lines.Add(u"one");
            lines.Add(u"two");
        } else {
            for (int i = 0; i < lines.Count(); ++i) lines.Put(i, u"new");
            caretLine = lines.Count() - 1;
        }
        unittest::MemoBox box(before, c.faults);
        std::u16string error;
        try {
            vcl::WriteBackMemo(box, std::move(lines), caretLine, vcl::LineSource::Utf16);
        } catch (const vcl::Exception& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error ? c.error : u"") << vcl::Utf16ToUtf8(error);
        EXPECT_EQ(box.calls, c.calls);
        if (c.change == kEveryLine && !c.error) continue;
        EXPECT_TRUE(box.text == c.holds) << vcl::Utf16ToUtf8(box.text.substr(0, 80));
        EXPECT_EQ(box.caret, c.caret);
    }
}

}  // namespace
