// The wide API's calls (vcl/win32/wide_calls.h) on real, hidden windows: text read and written whole or in part,
// the program's resources, and the system's last error.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/edit_probe.h"
#include "vcl/exceptions.h"
#include "vcl/win32/wide_calls.h"

namespace {

using edit_probe::SetTextOf;
using vcl::win32::GetText;

// A hidden multi-line edit that takes text of any length, and a plain top-level window.
class WinTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit_ = CreateWindowExW(0, L"Edit", L"", WS_OVERLAPPEDWINDOW | ES_MULTILINE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
        SendMessageW(edit_, EM_LIMITTEXT, 0, 0);
        plain_ = CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_TRUE(edit_ && plain_);
    }
    void TearDown() override {
        DestroyWindow(edit_);
        DestroyWindow(plain_);
    }

    HWND edit_ = nullptr;
    HWND plain_ = nullptr;
};

// Whatever UTF-16 is written comes back unchanged, in either kind of window, and a
// window cleared holds nothing.
TEST_F(WinTextTest, TextWrittenWholeReadsBackUnchanged) {
    std::u16string longText;
    for (int i = 0; longText.size() < 70000; ++i) {
        longText += u"line \U0001F600 ";
        longText += static_cast<char16_t>(u'a' + i % 26);
        longText += u"\r\n";
    }
    const std::u16string cases[] = {
        u"",
        u"plain",
        u"\u00e9\u4e2d\u20ac",
        u"pair \U0001D11E end",
        std::u16string(u"lone high \xD800 and low \xDC00"),
        longText,
    };
    for (const HWND window : {edit_, plain_}) {
        for (const auto& text : cases) {
            SCOPED_TRACE(testing::Message() << "length " << text.size());
            EXPECT_TRUE(vcl::win32::TrySetText(window, text));
            EXPECT_TRUE(GetText(window) == text);
            EXPECT_TRUE(vcl::win32::HoldsLength(window, text.size()));
            EXPECT_FALSE(vcl::win32::HoldsLength(window, text.size() + 1));
            EXPECT_TRUE(vcl::win32::TrySetText(window, text + u"x"));
            EXPECT_TRUE(GetText(window) == text + u"x");
            vcl::win32::ClearText(window);
            EXPECT_TRUE(GetText(window).empty());
        }
    }
}

// A part replaced in an edit: the text around it stays, the length is checked, and the
// replacement is no step for the control's undo.
TEST_F(WinTextTest, ReplaceEditTextChangesOnlyThePartGiven) {
    const struct {
        size_t begin, end;
        std::u16string text;
        std::u16string after;
    } cases[] = {
        {0, 0, u"<", u"<ab\U0001D11Ecd"},     {6, 6, u">", u"ab\U0001D11Ecd>"},
        {2, 4, u"\u00e9", u"ab\u00e9cd"},     {0, 6, u"", u""},
        {1, 5, u"\r\nx\r\n", u"a\r\nx\r\nd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << ".." << c.end);
        SetTextOf(edit_, u"ab\U0001D11Ecd");
        EXPECT_TRUE(vcl::win32::ReplaceEditText(edit_, c.begin, c.end, c.text, c.after.size()));
        EXPECT_TRUE(GetText(edit_) == c.after);
        EXPECT_FALSE(SendMessageW(edit_, EM_CANUNDO, 0, 0));
        SetTextOf(edit_, u"ab\U0001D11Ecd");
        EXPECT_FALSE(
            vcl::win32::ReplaceEditText(edit_, c.begin, c.end, c.text, c.after.size() + 1));
    }
}

TEST_F(WinTextTest, PlaceEditCaretSetsAnEmptySelectionAndForgetsTheUndo) {
    SetTextOf(edit_, u"one\r\ntwo");
    SendMessageW(edit_, EM_SETSEL, 0, 3);
    SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"ONE"));
    ASSERT_TRUE(SendMessageW(edit_, EM_CANUNDO, 0, 0));
    vcl::win32::PlaceEditCaret(edit_, 5);
    DWORD begin = 0, end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&begin),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(begin, 5u);
    EXPECT_EQ(end, 5u);
    EXPECT_FALSE(SendMessageW(edit_, EM_CANUNDO, 0, 0));
}

// The layer test carries the entry form's description as TENTRYFORM: its bytes, not cut at
// a NUL nor ended by one; a name it does not carry is an error that names it.
TEST(LoadResourceData, GivesTheBytesOfAResourceAndRefusesAMissingOne) {
    const std::string_view data = vcl::win32::LoadResourceData(u"TENTRYFORM");
    EXPECT_EQ(data.substr(0, 39), "# The main form of the layer test's pro");
    EXPECT_EQ(data.substr(data.size() - 2), "}\n");
    try {
        vcl::win32::LoadResourceData(u"NO_SUCH_FORM");
        ADD_FAILURE() << "no error";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), u"The program has no resource NO_SUCH_FORM");
    }
}

TEST(ThrowLastError, NamesWhatFailedAndTheSystemsCode) {
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        vcl::win32::ThrowLastError(u"The key could not be opened");
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), u"The key could not be opened (system error 5)");
    }
}

}  // namespace
