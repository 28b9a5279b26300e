// The memo's line list over the system's EDIT control (vcl/win32/memo_lines.h), on real
// hidden windows: how the lines follow the control's text, what an update reads and writes
// and where it leaves the caret, and, for both character widths, what the write-back
// leaves: every added or replaced line stays one line of the box, with stand-ins for NUL, CR
// and LF; text the caller never touched comes back exactly, also outside the ANSI code
// page; only the changed runs are written, or the whole text once; and a write the control
// refuses or cuts never leaves a box that no update gave.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shared/line_splits.h"
#include "tests/windows/edit_probe.h"
#include "tests/windows/test_form.h"
#include "vcl/unicode.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace {

using edit_probe::Caret;
using edit_probe::SetTextOf;
using edit_probe::TextOf;

using MemoLines = test_form::OnTestForm;

TEST_F(MemoLines, MemoLinesFollowTheControlText) {
    auto& lines = form_->Wide->Lines();
    for (const auto& c : shared::LineSplits()) {
        SCOPED_TRACE(vcl::Utf16ToUtf8(c.text));
        SetTextOf(memo_, c.text);
        lines.BeginUpdate();
        ASSERT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines.Get(static_cast<int>(i)), c.lines[i]);
        EXPECT_THROW(lines.Get(lines.Count()), vcl::EStringListError);
        EXPECT_THROW(lines.Get(-1), vcl::EStringListError);
        lines.EndUpdate();
        // Reading changes nothing, so nothing is written back.
        EXPECT_EQ(TextOf(memo_), c.text);
    }
}

// Outside an update every line operation would re-read the whole control; they are refused
// instead, and only Clear, which needs no read, goes straight to the control.
TEST_F(MemoLines, LinesOutsideAnUpdateAreRefusedButClearWorks) {
    auto& lines = form_->Wide->Lines();
    SetTextOf(memo_, u"one\r\ntwo");
    EXPECT_THROW(lines.Count(), vcl::EStringListError);
    EXPECT_THROW(lines.Get(0), vcl::EStringListError);
    EXPECT_THROW(lines.Put(0, u"x"), vcl::EStringListError);
    EXPECT_THROW(lines.Add(u"x"), vcl::EStringListError);
    EXPECT_EQ(TextOf(memo_), u"one\r\ntwo");

    lines.Clear();
    EXPECT_EQ(TextOf(memo_), u"");
    lines.BeginUpdate();
    EXPECT_EQ(lines.Count(), 0);
    lines.EndUpdate();
}

TEST_F(MemoLines, ChangesInsideAnUpdatePlaceTheCaretAfterTheLastOne) {
    auto& lines = form_->Wide->Lines();
    SetTextOf(memo_, u"one");
    lines.BeginUpdate();
    EXPECT_EQ(lines.Add(u"two"), 1);
    lines.EndUpdate();
    EXPECT_EQ(TextOf(memo_), u"one\r\ntwo\r\n");
    EXPECT_EQ(Caret(memo_), 10u);

    lines.BeginUpdate();
    lines.Put(0, u"ONE!");
    EXPECT_THROW(lines.Put(2, u"x"), vcl::EStringListError);
    lines.EndUpdate();
    EXPECT_EQ(TextOf(memo_), u"ONE!\r\ntwo\r\n");
    EXPECT_EQ(Caret(memo_), 4u);
}

TEST_F(MemoLines, NestedUpdatesWriteOnceAtTheOutermostEnd) {
    auto& lines = form_->Wide->Lines();
    SetTextOf(memo_, u"x\r\n");
    lines.BeginUpdate();
    lines.BeginUpdate();
    lines.Add(u"a");
    lines.Put(0, u"y");
    lines.EndUpdate();
    // Still inside the outer update: the control has not been touched.
    EXPECT_EQ(TextOf(memo_), u"x\r\n");
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Get(1), u"a");
    lines.EndUpdate();
    EXPECT_EQ(TextOf(memo_), u"y\r\na\r\n");
    // The last change was the replacement of line 0.
    EXPECT_EQ(Caret(memo_), 1u);
    EXPECT_EQ(SendMessageW(memo_, EM_CANUNDO, 0, 0), 0);

    // An update without changes leaves text and caret alone.
    SendMessageW(memo_, EM_SETSEL, 2, 2);
    lines.BeginUpdate();
    EXPECT_EQ(lines.Get(0), u"y");
    lines.EndUpdate();
    EXPECT_EQ(TextOf(memo_), u"y\r\na\r\n");
    EXPECT_EQ(Caret(memo_), 2u);

    // Clear and Add inside an update; the caret ends at the end of the text.
    lines.BeginUpdate();
    lines.Clear();
    lines.Add(u"z");
    lines.EndUpdate();
    EXPECT_EQ(TextOf(memo_), u"z\r\n");
    EXPECT_EQ(Caret(memo_), 3u);
}

TEST_F(MemoLines, WriteBackScrollsTheCaretIntoView) {
    auto& lines = form_->Wide->Lines();
    lines.BeginUpdate();
    for (int i = 0; i < 300; ++i) lines.Add(u"line " + vcl::IntToStr<char16_t>(i));
    lines.EndUpdate();
    const LRESULT lastPage = SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(lastPage, 250) << "the caret stands at the end of the list";

    lines.BeginUpdate();
    lines.Put(100, u"changed");
    lines.EndUpdate();
    const LRESULT first = SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 50);
    EXPECT_LE(first, 100);
}

TEST_F(MemoLines, MemoHasNoLengthLimitAndKeepsLongLinesWhole) {
    auto& lines = form_->Wide->Lines();
    const std::u16string row(60, u'r');
    const std::u16string longLine(10000, u'L');
    lines.BeginUpdate();
    for (int i = 0; i < 2000; ++i) lines.Add(row);
    lines.Add(longLine);
    lines.EndUpdate();
    const size_t expected = 2000 * (row.size() + 2) + longLine.size() + 2;
    EXPECT_EQ(TextOf(memo_).size(), expected);

    lines.BeginUpdate();
    EXPECT_EQ(lines.Count(), 2001);
    EXPECT_EQ(lines.Get(2000), longLine);
    lines.Put(3, longLine);
    lines.EndUpdate();
    lines.BeginUpdate();
    EXPECT_EQ(lines.Get(3), longLine);
    EXPECT_EQ(lines.Get(4), row);
    lines.EndUpdate();

    // Typing past the system's default limit of 30,000 characters is not cut either.
    const auto before = static_cast<size_t>(SendMessageW(memo_, WM_GETTEXTLENGTH, 0, 0));
    SendMessageW(memo_, EM_SETSEL, before, before);
    SendMessageW(memo_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"tail"));
    EXPECT_EQ(static_cast<size_t>(SendMessageW(memo_, WM_GETTEXTLENGTH, 0, 0)), before + 4);
}

TEST_F(MemoLines, AnsiMemoConvertsAtTheEdge) {
    // The prefix's ANSI code page is 1252, where 0xE9 is e with acute accent.
    auto& lines = form_->Ansi->Lines();
    const HWND ansi = form_->Ansi->Handle();
    lines.BeginUpdate();
    lines.Add("caf\xE9");
    lines.EndUpdate();
    EXPECT_EQ(TextOf(ansi), u"caf\u00e9\r\n");
    SetTextOf(ansi, u"\u00e9t\u00e9\r\nx");
    lines.BeginUpdate();
    EXPECT_EQ(lines.Get(0), "\xE9t\xE9");
    lines.Put(0, "\xE0\xE0\xE0");
    lines.EndUpdate();
    // The caret counts characters of the wide text, after the replaced line.
    EXPECT_EQ(TextOf(ansi), u"\u00e0\u00e0\u00e0\r\nx");
    EXPECT_EQ(Caret(ansi), 3u);
}

// Lines a program may write, given in the ANSI code page (1252 in the test prefix), and
// what the box shows for each.
struct OddLine {
    const char* what;
    std::string ansi;
    std::u16string shown;
};
const OddLine kOddLines[] = {
    {"NUL inside", std::string("a\0b", 3), u"a\u2400b"},
    {"NUL at the end", std::string("key\0", 4), u"key\u2400"},
    {"CR inside", "a\rb", u"a\u240Db"},
    {"LF inside", "a\nb", u"a\u240Ab"},
    {"CR LF inside", "value\r\nmore", u"value\u240D\u240Amore"},
    {"only line breaks", "\r\n\n\r", u"\u240D\u240A\u240A\u240D"},
    {"accented", "caf\xE9", u"caf\u00e9"},
    {"plain", "plain", u"plain"},
};

// Text the box held before the update: outside code page 1252, lone CR and LF, and a last
// line without a line break; enough of it that only the changed runs are written.
const std::u16string kUntouchedBefore =
    u"\u4e2d\u6587 \U0001F600 kept\r\nlone\rCR and lone\nLF\r\nreplaced\r\n";
std::u16string UntouchedAfter() {
    std::u16string text;
    for (int i = 0; i < 5000; ++i) text += u"filler line " + vcl::IntToStr<char16_t>(i) + u"\r\n";
    return text + u"tail \u0100\u0101";
}

template <class CharT>
std::basic_string<CharT> Line(const OddLine& odd) {
    if constexpr (sizeof(CharT) == 1) {
        return odd.ansi;
    } else {
        return vcl::AnsiToUnicode(odd.ansi);
    }
}

// Each odd line put in place of a line and added at the end, into a box holding untouched
// text: once with only the changed runs written, once after Clear (one whole write).
template <class CharT>
void ExpectEveryLineWhole(vcl::TMemo<CharT>& memo) {
    const HWND box = memo.Handle();
    auto& lines = memo.Lines();
    const std::u16string after = UntouchedAfter();
    for (const OddLine& odd : kOddLines) {
        SCOPED_TRACE(odd.what);
        SetTextOf(box, kUntouchedBefore + after);
        lines.BeginUpdate();
        lines.Put(2, Line<CharT>(odd));
        lines.Add(Line<CharT>(odd));
        lines.EndUpdate();
        EXPECT_TRUE(TextOf(box) == u"\u4e2d\u6587 \U0001F600 kept\r\nlone\rCR and lone\nLF\r\n" +
                                       odd.shown + u"\r\n" + after + u"\r\n" + odd.shown + u"\r\n");

        lines.BeginUpdate();
        lines.Clear();
        lines.Add(Line<CharT>(odd));
        lines.Add(Line<CharT>(odd));
        lines.EndUpdate();
        EXPECT_EQ(TextOf(box), odd.shown + u"\r\n" + odd.shown + u"\r\n");
        lines.BeginUpdate();
        EXPECT_EQ(lines.Count(), 2);
        lines.EndUpdate();
    }
}

TEST_F(MemoLines, EveryWrittenLineStaysOneLineOfTheBoxInEitherWidth) {
    {
        SCOPED_TRACE("UTF-16 lines");
        ExpectEveryLineWhole(*form_->Wide);
    }
    {
        SCOPED_TRACE("ANSI lines");
        ExpectEveryLineWhole(*form_->Ansi);
    }
    // UTF-16 lines may hold what no ANSI code page has; they reach the box as they are.
    auto& lines = form_->Wide->Lines();
    lines.BeginUpdate();
    lines.Clear();
    lines.Add(u"\u4e2d\u6587 \U0001F600\u2400");
    lines.EndUpdate();
    EXPECT_EQ(TextOf(form_->Wide->Handle()), u"\u4e2d\u6587 \U0001F600\u2400\r\n");
}

// An ANSI memo reads its lines converted to the code page, but only the lines it replaces
// or adds go back through the conversion: the rest of the box stays as it was.
TEST_F(MemoLines, AnsiMemoKeepsTextOutsideTheCodePageOnLinesItDoesNotTouch) {
    const HWND box = form_->Ansi->Handle();
    auto& lines = form_->Ansi->Lines();
    SetTextOf(box, u"\u4e2d\u6587 one\r\n\u0100 two\r\nthree");
    lines.BeginUpdate();
    EXPECT_EQ(lines.Get(0), "?? one");
    lines.Put(1, "2 \xE9");
    lines.EndUpdate();
    EXPECT_EQ(TextOf(box), u"\u4e2d\u6587 one\r\n2 \u00e9\r\nthree");
    EXPECT_EQ(Caret(box), 11u);
}

// Counts the writes a control gets, and refuses or cuts chosen ones, as a control short of
// memory would.
struct WriteSpy {
    enum Fault { kNone, kRefuse, kCut };
    int replaces = 0;
    int setTexts = 0;
    std::vector<Fault> replaceFaults;  // by call, from the first
    std::vector<Fault> setTextFaults;
    WNDPROC original = nullptr;
};
WriteSpy* spy = nullptr;

LRESULT CALLBACK SpyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool replace = message == EM_REPLACESEL;
    if (replace || message == WM_SETTEXT) {
        int& calls = replace ? spy->replaces : spy->setTexts;
        const auto& faults = replace ? spy->replaceFaults : spy->setTextFaults;
        const size_t call = static_cast<size_t>(calls++);
        const WriteSpy::Fault fault = call < faults.size() ? faults[call] : WriteSpy::kNone;
        if (fault == WriteSpy::kRefuse) return replace ? 0 : FALSE;
        if (fault == WriteSpy::kCut) {
            std::wstring text(reinterpret_cast<const wchar_t*>(lParam));
            text.resize(text.size() / 2);
            return CallWindowProcW(spy->original, window, message, wParam,
                                   reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    return CallWindowProcW(spy->original, window, message, wParam, lParam);
}

TEST_F(MemoLines, WritesOnlyTheChangedRunsAndNeverLeavesAMixedBox) {
    const HWND box = form_->Wide->Handle();
    auto& lines = form_->Wide->Lines();
    std::u16string before;
    for (int i = 0; i < 10000; ++i) before += u"line " + vcl::IntToStr<char16_t>(i) + u"\r\n";
    // Lines 2, 3 and 700 replaced: two runs in a box large enough that replacing them is
    // cheaper than one whole write.
    std::u16string changed = before;
    auto replace = [&](int i, const std::u16string& with) {
        const std::u16string old = u"line " + vcl::IntToStr<char16_t>(i) + u"\r\n";
        changed.replace(changed.find(u"\n" + old) + 1, old.size() - 2, with);
    };
    replace(2, u"TWO");
    replace(3, u"THREE");
    replace(700, u"SEVEN HUNDRED");

    using F = WriteSpy::Fault;
    const char16_t* const kPutBack =
        u"The changed lines could not be written into the text box; it holds its text as before";
    const char16_t* const kNotPutBack =
        u"The changed lines could not be written into the text box, nor its text put back";
    const struct {
        const char* what;
        std::vector<F> replaceFaults;
        std::vector<F> setTextFaults;
        int replaces;
        int setTexts;
        // Empty: the update succeeds. Otherwise the start of its error's message, and the
        // box holds the text before where the text could be put back.
        const char16_t* error;
    } cases[] = {
        {"both runs replaced", {}, {}, 2, 0, u""},
        {"the first replace refused: one whole write", {F::kRefuse}, {}, 1, 1, u""},
        {"the second replace refused: one whole write", {F::kNone, F::kRefuse}, {}, 2, 1, u""},
        {"the second replace cut: one whole write", {F::kNone, F::kCut}, {}, 2, 1, u""},
        {"the whole write refused too: the text put back",
         {F::kNone, F::kRefuse},
         {F::kRefuse},
         2,
         2,
         kPutBack},
        {"the whole write cut: the text put back", {F::kRefuse}, {F::kCut}, 1, 2, kPutBack},
        // The last fallback: the box holds whatever the refused writes left, and the error
        // says that the text before is gone.
        {"the text put back refused too",
         {F::kNone, F::kRefuse},
         {F::kRefuse, F::kRefuse},
         2,
         2,
         kNotPutBack},
        {"the text put back cut too", {F::kRefuse}, {F::kCut, F::kCut}, 1, 2, kNotPutBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetTextOf(box, before);
        WriteSpy watch{0, 0, c.replaceFaults, c.setTextFaults, nullptr};
        spy = &watch;
        watch.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
        std::u16string error;
        try {
            lines.BeginUpdate();
            lines.Put(2, u"TWO");
            lines.Put(700, u"SEVEN HUNDRED");
            lines.Put(3, u"THREE");
            lines.EndUpdate();
        } catch (const vcl::Exception& e) {
            error = e.Message();
        }
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch.original));
        spy = nullptr;
        const std::u16string expected = c.error;
        EXPECT_EQ(error.substr(0, expected.size()), expected) << vcl::Utf16ToUtf8(error);
        EXPECT_EQ(error.empty(), expected.empty()) << vcl::Utf16ToUtf8(error);
        EXPECT_EQ(watch.replaces, c.replaces);
        EXPECT_EQ(watch.setTexts, c.setTexts);
        if (expected != kNotPutBack) {
            EXPECT_TRUE(TextOf(box) == (expected.empty() ? changed : before));
        }
        // The line last replaced was line 3.
        if (expected.empty()) {
            EXPECT_EQ(Caret(box), static_cast<DWORD>(changed.find(u"THREE") + 5));
        }
        EXPECT_EQ(SendMessageW(box, EM_CANUNDO, 0, 0), 0);
    }

    // Every line changed: one whole write, no replaces. The same after Clear and Add, as
    // the lister fills its box.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared and added" : "every line replaced");
        SetTextOf(box, before);
        WriteSpy watch{};
        spy = &watch;
        watch.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
        lines.BeginUpdate();
        if (clear) lines.Clear();
        for (int i = 0; i < 10000; ++i) {
            if (clear) {
                lines.Add(u"new " + vcl::IntToStr<char16_t>(i));
            } else {
                lines.Put(i, u"new " + vcl::IntToStr<char16_t>(i));
            }
        }
        lines.EndUpdate();
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch.original));
        spy = nullptr;
        EXPECT_EQ(watch.replaces, 0);
        EXPECT_EQ(watch.setTexts, 1);
        EXPECT_EQ(TextOf(box).substr(0, 14), u"new 0\r\nnew 1\r\n");
    }
}

// brakkon's list after Clear is one whole write; one that the control cuts or refuses
// raises an error instead of going on as if all was written, which says what the box holds:
// its own text, when it refused the new one, or else a part of the new one.
TEST_F(MemoLines, WholeWriteThatTheBoxCutsOrRefusesSaysWhatTheBoxHolds) {
    const HWND box = form_->Ansi->Handle();
    auto& lines = form_->Ansi->Lines();
    using F = WriteSpy::Fault;
    const struct {
        F fault;
        const char16_t* error;
        const char16_t* holds;
    } cases[] = {
        {F::kRefuse,
         u"The changed lines could not be written into the text box; it holds its text as "
         u"before",
         u"before\r\n"},
        {F::kCut,
         u"The changed lines could not be written into the text box, nor its text put back",
         u"one\r\n"},
    };
    for (const auto& c : cases) {
        const F fault = c.fault;
        SCOPED_TRACE(fault == F::kCut ? "cut" : "refused");
        SetTextOf(box, u"before\r\n");
        WriteSpy watch{0, 0, {}, {fault}, nullptr};
        spy = &watch;
        watch.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
        lines.BeginUpdate();
        lines.Clear();
        lines.Add("one");
        lines.Add("two");
        std::u16string error;
        try {
            lines.EndUpdate();
        } catch (const vcl::Exception& e) {
            error = e.Message();
        }
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch.original));
        spy = nullptr;
        EXPECT_EQ(error, c.error) << vcl::Utf16ToUtf8(error);
        EXPECT_EQ(watch.setTexts, 1);
        EXPECT_EQ(TextOf(box), c.holds);
    }
}

}  // namespace
