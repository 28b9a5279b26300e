// The line annotator started for real and driven from outside: text pasted into its box,
// the start column typed, its button clicked, the box read back; its error box, layout,
// keyboard order and start-up show commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tools/driver/driver.h"
#include "tools/driver/keyboard.h"

namespace e2e {
namespace {

struct Velmora {
    Process process;
    ProgramWindows windows;
    HWND memo = nullptr;
    HWND edit = nullptr;
    HWND button = nullptr;
};

// The box is the multi-line edit, Edit1 the single-line one, Button2 the one button.
Velmora Start(const std::wstring& exe = VelmoraExe(), std::optional<WORD> show = SW_SHOWNORMAL) {
    Velmora v{Process::Start(exe, show), {}, nullptr, nullptr, nullptr};
    v.windows = WaitForProgramWindows(v.process);
    if (!v.windows.main) return v;
    // The controls come a moment after their window.
    WaitUntil([&] {
        v.memo = v.edit = v.button = nullptr;
        for (HWND w : ChildrenOfClass(v.windows.main, L"Edit")) {
            (Style(w) & ES_MULTILINE ? v.memo : v.edit) = w;
        }
        const std::vector<HWND> buttons = ChildrenOfClass(v.windows.main, L"Button");
        if (buttons.size() == 1) v.button = buttons[0];
        return v.memo && v.edit && v.button;
    });
    return v;
}

bool WaitUntilIdleAndShown(const Velmora& v) {
    return WaitUntil([&] { return IsWindowVisible(v.windows.main) && Answers(v.windows.main); });
}

#define ASSERT_STARTED(v)                 \
    ASSERT_NE((v).windows.main, nullptr); \
    ASSERT_NE((v).memo, nullptr);         \
    ASSERT_NE((v).edit, nullptr);         \
    ASSERT_NE((v).button, nullptr);       \
    ASSERT_TRUE(WaitUntilIdleAndShown(v))

void ExpectClosesWithExitCodeZero(Velmora& v) {
    ASSERT_TRUE(CloseAndWait(v.process, v.windows.main)) << "still running after WM_CLOSE";
    EXPECT_EQ(v.process.ExitCode(), 0u);
}

struct AnnotationCase {
    const char* what;
    std::wstring text;
    std::wstring column;
    std::wstring expected;
};

std::vector<AnnotationCase> AnnotationCases() {
    std::vector<AnnotationCase> cases = {
        {"mixed lines, start column 1",
         L"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3: Print spooler\r\n"
         L"no colon here\r\n"
         L"\t{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3} :  Clock service \t\r\n"
         L":starts with the colon\r\n"
         L"  \t :only blanks before\r\n"
         L"{2E3F4A5B-6C7D-4E8F-C9A0-B1C2D3E4F5A6}:a:b\r\n"
         L"{********-****-4***-8***-************}:pattern\r\n"
         L"{9A8B7C6D-5E4F-3A2B-F1C0-D9E8F7A6B5C4}:\r\n"
         L"3f2a8c417d0e4b6a9c125e7f80a1b2c3: no dashes\r\n"
         L"{e1d2c3b4-a5f6-5a7b-b8c9-d0e1f2a3b4c5}: N\u00e4me \u4e2d\u6587 \u00a0\r\n"
         L"\r\n"
         L"{A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C} : Old control\r\n",
         L"1",
         L"RFCRND {3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3} Print spooler\r\n"
         L"no colon here\r\n"
         L"RFCTIM {C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3} Clock service\r\n"
         L":starts with the colon\r\n"
         L"  \t :only blanks before\r\n"
         L"MSFT   {2E3F4A5B-6C7D-4E8F-C9A0-B1C2D3E4F5A6} a:b\r\n"
         L"{********-****-4***-8***-************}:pattern\r\n"
         L"RES!   {9A8B7C6D-5E4F-3A2B-F1C0-D9E8F7A6B5C4} \r\n"
         L"3f2a8c417d0e4b6a9c125e7f80a1b2c3: no dashes\r\n"
         L"RFCSHA {e1d2c3b4-a5f6-5a7b-b8c9-d0e1f2a3b4c5} N\u00e4me \u4e2d\u6587 \u00a0\r\n"
         L"\r\n"
         L"RFCv13! {A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C} Old control\r\n"},
        {"start column 0 takes the colon into the GUID text",
         L"{5B6C7D8E-9FA0-0B1C-AD2E-3F4A5B6C7D8E}:x\r\n"
         L"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3:tail",
         L"0",
         L"RFCv0! {5B6C7D8E-9FA0-0B1C-AD2E-3F4A5B6C7D8E}: x\r\n"
         L"RFCRND {3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3:} tail"},
        {"hexadecimal start column",
         L"0123456789abcde{4D3C2B1A-0F9E-8D7C-6B5A-4c38a7b61e05}:Legacy\r\nshort:line", L"x10",
         L"NCS    {4D3C2B1A-0F9E-8D7C-6B5A-4c38a7b61e05} Legacy\r\nshort:line"},
        {"start column with a dollar sign",
         L"0123456789abcde{4D3C2B1A-0F9E-8D7C-6B5A-4c38a7b61e05}:Legacy", L"$10",
         L"NCS    {4D3C2B1A-0F9E-8D7C-6B5A-4c38a7b61e05} Legacy"},
        {"empty box, start column no number", L"", L"abc", L""},
        {"no colon lines, start column no number", L"one\r\ntwo\r\n", L"abc", L"one\r\ntwo\r\n"},
    };

    // Far past the edit control's default limit of 30,000 characters, with one line longer
    // than 4,096 characters.
    AnnotationCase large{"3,000 lines and one long line", L"", L"1", L""};
    wchar_t guid[64];
    for (int i = 0; i < 3000; ++i) {
        std::swprintf(guid, 64, L"{%08X-0000-4000-8000-000000000000}", i);
        large.text += std::wstring(guid) + L":item " + std::to_wstring(i) + L"\r\n";
        large.expected +=
            L"RFCRND " + std::wstring(guid) + L" item " + std::to_wstring(i) + L"\r\n";
    }
    const std::wstring longTail(5000, L'L');
    large.text += L"{00000000-0000-4000-8000-000000000000}:" + longTail;
    large.expected += L"RFCRND {00000000-0000-4000-8000-000000000000} " + longTail;
    cases.push_back(std::move(large));
    return cases;
}

// Puts the text and the start column in, clicks Button2 and waits for its handler.
::testing::AssertionResult Annotate(const Velmora& v, const std::wstring& text,
                                    const std::wstring& column) {
    SetText(v.memo, text);
    SetText(v.edit, column);
    if (ReadText(v.memo) != text) return ::testing::AssertionFailure() << "text not taken";
    PendingClick click(v.button);
    if (!click.Wait()) return ::testing::AssertionFailure() << "handler did not return";
    return ::testing::AssertionSuccess();
}

TEST(Velmora, AnnotatesTheLinesOfItsBox) {
    Velmora v = Start();
    ASSERT_STARTED(v);
    for (const AnnotationCase& c : AnnotationCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Annotate(v, c.text, c.column));
        EXPECT_EQ(v.process.FindMessageBox(), nullptr);
        const std::wstring after = ReadText(v.memo);
        EXPECT_TRUE(after == c.expected) << WideToUtf8(after);

        // A second press leaves the rewritten lines alone.
        PendingClick again(v.button);
        ASSERT_TRUE(again.Wait());
        EXPECT_TRUE(ReadText(v.memo) == c.expected);
    }
    // Closing with text in the box asks nothing.
    ExpectClosesWithExitCodeZero(v);
}

struct ErrorCase {
    const char* what;
    std::wstring text;
    std::wstring column;
    std::wstring message;
    std::wstring expected;
};

TEST(Velmora, ErrorBoxKeepsTheLinesRewrittenBeforeIt) {
    const std::wstring good1 = L"{11111111-1111-4111-8111-111111111111}:one";
    const std::wstring good2 = L"{22222222-2222-1222-8222-222222222222}:two";
    const std::wstring good4 = L"{44444444-4444-4444-8444-444444444444}:four";
    const ErrorCase cases[] = {
        {"bad version digit on the third of five lines",
         good1 + L"\r\n" + good2 + L"\r\n{0A1B2C3D-4E5F-G6A7-EB9C-0D1E2F3A4B5C}:bad\r\n" + good4 +
             L"\r\n" + good4 + L"\r\n",
         L"1", L"'$G' is not a valid integer value.",
         L"RFCRND {11111111-1111-4111-8111-111111111111} one\r\n"
         L"RFCTIM {22222222-2222-1222-8222-222222222222} two\r\n"
         L"{0A1B2C3D-4E5F-G6A7-EB9C-0D1E2F3A4B5C}:bad\r\n" +
             good4 + L"\r\n" + good4 + L"\r\n"},
        {"start column with a trailing blank", L"no colon\r\n" + good1, L"7 ",
         L"'7 ' is not a valid integer value.", L"no colon\r\n" + good1},
        {"empty start column", good1, L"", L"'' is not a valid integer value.", good1},
        {"non-ASCII version digit", L"{0A1B2C3D-4E5F-\u00e96A7-8B9C-0D1E2F3A4B5C}:x", L"1",
         L"'$\u00e9' is not a valid integer value.",
         L"{0A1B2C3D-4E5F-\u00e96A7-8B9C-0D1E2F3A4B5C}:x"},
        {"CJK variant digit", good1 + L"\r\n{0A1B2C3D-4E5F-46A7-\u4e2dB9C-0D1E2F3A4B5C}:x", L"1",
         L"'$\u4e2d' is not a valid integer value.",
         L"RFCRND {11111111-1111-4111-8111-111111111111} one\r\n"
         L"{0A1B2C3D-4E5F-46A7-\u4e2dB9C-0D1E2F3A4B5C}:x"},
    };

    Velmora v = Start();
    ASSERT_STARTED(v);
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(v.memo, c.text);
        SetText(v.edit, c.column);
        PendingClick click(v.button);
        const HWND box = v.process.WaitForMessageBox();
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_FALSE(click.Done()) << "the handler returned with the box still up";

        // Owned by the active window, the main window.
        EXPECT_EQ(ErrorBoxDifferences(box, c.message, L"velmora", v.windows.main), "");
        // The lines rewritten before the error are in the box while the message shows.
        EXPECT_TRUE(ReadText(v.memo) == c.expected);

        ASSERT_TRUE(PressMessageBoxButton(box, IDOK));
        ASSERT_TRUE(click.Wait());
        EXPECT_TRUE(ReadText(v.memo) == c.expected) << WideToUtf8(ReadText(v.memo));
        EXPECT_EQ(v.process.FindMessageBox(), nullptr) << "only one message box";
        EXPECT_TRUE(IsWindowVisible(v.windows.main)) << "the program runs on";
    }
    ExpectClosesWithExitCodeZero(v);
}

TEST(Velmora, WindowLayoutAndStartState) {
    Velmora v = Start();
    ASSERT_STARTED(v);
    const HWND main = v.windows.main;

    const RECT client = ClientRect(main);
    EXPECT_EQ(Width(client), 946);
    EXPECT_EQ(Height(client), 580);
    const SIZE outer = OuterSizeFor(main, 946, 580);
    EXPECT_EQ(Width(ScreenRect(main)), outer.cx);
    EXPECT_EQ(Height(ScreenRect(main)), outer.cy);
    const LONG_PTR style = Style(main);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(IsZoomed(main));

    struct Placed {
        const char* name;
        HWND window;
        RECT rect;  // left, top, width, height
    };
    const Placed placed[] = {
        {"Memo1", v.memo, {8, 8, 926, 562}},
        {"Button2", v.button, {752, 440, 153, 105}},
        {"Edit1", v.edit, {752, 376, 121, 21}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        const RECT r = RectInParent(p.window);
        EXPECT_EQ(r.left, p.rect.left);
        EXPECT_EQ(r.top, p.rect.top);
        EXPECT_EQ(Width(r), p.rect.right);
        EXPECT_EQ(Height(r), p.rect.bottom);
        EXPECT_TRUE(IsWindowVisible(p.window));
    }

    const LONG_PTR memoStyle = Style(v.memo);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_FALSE(memoStyle & WS_HSCROLL);
    EXPECT_TRUE(memoStyle & ES_AUTOHSCROLL) << "without it a multi-line edit wraps words";
    EXPECT_TRUE(memoStyle & ES_WANTRETURN);
    EXPECT_FALSE(memoStyle & ES_READONLY);
    EXPECT_EQ(Caption(v.button), L"Button2");
    EXPECT_EQ(Style(v.button) & BS_TYPEMASK, BS_PUSHBUTTON) << "not a default button";

    EXPECT_EQ(ReadText(v.memo), L"");
    EXPECT_EQ(ReadText(v.edit), L"1");
    ASSERT_TRUE(BringToFront(main));
    EXPECT_EQ(FocusOf(main), v.memo);

    // The button and the entry box lie in front of the box they stand on.
    const std::vector<HWND> zOrder = Children(main);
    const auto at = [&](HWND w) { return std::find(zOrder.begin(), zOrder.end(), w); };
    EXPECT_LT(at(v.button), at(v.memo));
    EXPECT_LT(at(v.edit), at(v.memo));

    // The entry box has no length limit of 30,000 characters either.
    const std::wstring digits(31000, L'7');
    SetText(v.edit, L"");
    Send(v.edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(digits.c_str()));
    EXPECT_EQ(static_cast<size_t>(Send(v.edit, WM_GETTEXTLENGTH)), digits.size());

    // Task-bar entry and title, as for the lister.
    ASSERT_NE(v.windows.application, nullptr);
    EXPECT_EQ(Caption(v.windows.application), L"velmora");
    EXPECT_EQ(Caption(main), kMainCaption);
    EXPECT_FALSE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    ExpectClosesWithExitCodeZero(v);
}

// A key press as the keyboard posts it, with the scan code that the translation into
// characters looks at.
void PostKey(HWND target, UINT key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(target, WM_KEYDOWN, key, scan | 1);
    PostMessageW(target, WM_KEYUP, key, scan | 0xC0000001);
}

// Shift+Tab as real keyboard input to the foreground window: the program reads Shift from
// its input state, which posted messages do not change.
void TypeShiftTab() {
    INPUT keys[4] = {};
    const WORD order[4] = {VK_SHIFT, VK_TAB, VK_TAB, VK_SHIFT};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
}

// Moves the focus along `order` with Tab (or Shift+Tab), one step at a time. A program
// that a test alongside opens may take the foreground at any moment; the key is then
// pressed again, but only while the focus is still where it was, so that it never moves
// two steps.
::testing::AssertionResult TabThrough(HWND main, const std::vector<HWND>& order,
                                      bool backwards = false) {
    for (size_t i = 1; i < order.size(); ++i) {
        const bool moved = WaitUntil(
            [&] {
                BringToFront(main, Millis{2000});
                if (FocusOf(main) == order[i - 1]) {
                    if (backwards) {
                        TypeShiftTab();
                    } else {
                        PostKey(order[i - 1], VK_TAB);
                    }
                    WaitUntil([&] { return FocusOf(main) != order[i - 1]; }, Millis{500});
                }
                return FocusOf(main) == order[i];
            },
            Millis{10000});
        if (!moved) {
            return ::testing::AssertionFailure()
                   << "the focus did not move from control " << i - 1 << " to " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Velmora, KeyboardTabMovesOnAndEnterBreaksTheLine) {
    Velmora v = Start();
    ASSERT_STARTED(v);
    const HWND main = v.windows.main;
    ASSERT_TRUE(BringToFront(main));
    ASSERT_EQ(FocusOf(main), v.memo);

    // Tab order Memo1, Button2, Edit1, and round again; Shift+Tab walks it backwards.
    ASSERT_TRUE(TabThrough(main, {v.memo, v.button, v.edit, v.memo}));
    ASSERT_TRUE(TabThrough(main, {v.memo, v.edit, v.button, v.memo}, true));
    EXPECT_EQ(ReadText(v.memo), L"") << "Tab went into the box";

    // One key at a time: the character of a key press is queued behind what was queued
    // before the key press was translated. The box holds a line that a press of the button
    // would rewrite, so Enter breaks the line and presses nothing.
    const auto expectText = [&](const std::wstring& text) {
        return WaitUntil([&] { return ReadText(v.memo) == text; }, Millis{5000});
    };
    const std::wstring line = L"{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3}:";
    SetText(v.memo, line);
    Send(v.memo, EM_SETSEL, line.size(), line.size());
    PostMessageW(v.memo, WM_CHAR, L'a', 1);
    ASSERT_TRUE(expectText(line + L"a"));
    PostKey(v.memo, VK_RETURN);
    EXPECT_TRUE(expectText(line + L"a\r\n")) << WideToUtf8(ReadText(v.memo));
    PostMessageW(v.memo, WM_CHAR, L'b', 1);
    EXPECT_TRUE(expectText(line + L"a\r\nb")) << WideToUtf8(ReadText(v.memo));

    ExpectClosesWithExitCodeZero(v);
}

// Ctrl+A selects the whole text of the box and of the entry box, in place of the control
// character the keys would otherwise make; plain keys, Tab and Ctrl+C work as before.
TEST(Velmora, CtrlASelectsTheWholeTextOfEitherBox) {
    Velmora v = Start();
    ASSERT_STARTED(v);
    const HWND main = v.windows.main;
    ASSERT_TRUE(BringToFront(main));
    ASSERT_EQ(FocusOf(main), v.memo);

    struct Box {
        const char* name;
        HWND edit;
        std::wstring text;
    };
    const Box boxes[] = {
        {"Memo1", v.memo, L"one\r\n{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3}: two\r\n"},
        {"Edit1", v.edit, L"  $1F"},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        if (box.edit == v.edit) {
            ASSERT_TRUE(TabThrough(main, {v.memo, v.button, v.edit}));
        }
        SetText(box.edit, box.text);
        Send(box.edit, EM_SETSEL, 2, 2);
        ASSERT_EQ(FocusOf(main), box.edit);

        const Selection all{0, static_cast<DWORD>(box.text.size())};
        EXPECT_TRUE(TypeKeyUntil(main, 'A', true, [&] { return SelectionOf(box.edit) == all; }))
            << SelectionOf(box.edit);
        EXPECT_EQ(ReadText(box.edit), box.text) << "Ctrl+A changed the text";
        ClearClipboard();
        EXPECT_TRUE(TypeKeyUntil(main, 'C', true, [&] { return ClipboardText() == box.text; }));

        // A plain key types its character over the selection.
        TypeKey('A');
        EXPECT_TRUE(WaitUntil([&] { return ReadText(box.edit) == L"a"; }, Millis{5000}))
            << WideToUtf8(ReadText(box.edit));
    }
    EXPECT_EQ(v.process.FindMessageBox(), nullptr);
    ExpectClosesWithExitCodeZero(v);
}

TEST(Velmora, FocusedButtonIsPressedByEnterAndBySpace) {
    Velmora v = Start();
    ASSERT_STARTED(v);
    const HWND main = v.windows.main;
    ASSERT_TRUE(BringToFront(main));
    ASSERT_TRUE(TabThrough(main, {v.memo, v.button}));

    const std::wstring guid = L"{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3}";
    const std::wstring tagged = L"RFCRND " + guid + L" x";
    for (const UINT key : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Space");
        SetText(v.memo, guid + L":x");
        PostKey(v.button, key);
        EXPECT_TRUE(WaitUntil([&] { return ReadText(v.memo) == tagged; }, Millis{5000}))
            << WideToUtf8(ReadText(v.memo));
    }

    // A press by key that ends in an error: Enter presses outside the window procedure, so
    // its error reaches the message loop's own handling, which must show the same box as a
    // click does, keep the lines rewritten before the error, and run on.
    const std::wstring bad = L"{0A1B2C3D-4E5F-G6A7-EB9C-0D1E2F3A4B5C}:bad";
    const ErrorCase errors[] = {
        {"a start column that is no number", L"no colon\r\n" + guid + L":x", L"q",
         L"'q' is not a valid integer value.", L"no colon\r\n" + guid + L":x"},
        {"a bad version digit on the second line", guid + L":x\r\n" + bad + L"\r\n" + guid + L":y",
         L"1", L"'$G' is not a valid integer value.",
         tagged + L"\r\n" + bad + L"\r\n" + guid + L":y"},
    };
    for (const UINT key : {VK_RETURN, VK_SPACE}) {
        for (const ErrorCase& c : errors) {
            SCOPED_TRACE(std::string(key == VK_RETURN ? "Enter, " : "Space, ") + c.what);
            SetText(v.memo, c.text);
            SetText(v.edit, c.column);
            // The box takes the active window as its owner; under load Wine may hand the
            // activation back from the last box a moment late.
            ASSERT_TRUE(BringToFront(main));
            PostKey(v.button, key);
            const HWND box = v.process.WaitForMessageBox();
            ASSERT_NE(box, nullptr) << "no message box";
            EXPECT_EQ(ErrorBoxDifferences(box, c.message, L"velmora", main), "");
            EXPECT_TRUE(ReadText(v.memo) == c.expected) << WideToUtf8(ReadText(v.memo));
            ASSERT_TRUE(PressMessageBoxButton(box, IDOK));
            ASSERT_TRUE(WaitUntilIdleAndShown(v)) << "the program does not run on";
            EXPECT_TRUE(ReadText(v.memo) == c.expected) << WideToUtf8(ReadText(v.memo));
            EXPECT_EQ(v.process.FindMessageBox(), nullptr) << "only one message box";
        }
    }
    ExpectClosesWithExitCodeZero(v);
}

TEST(Velmora, ResizingMovesOnlyTheBox) {
    Velmora v = Start();
    ASSERT_STARTED(v);
    const HWND main = v.windows.main;
    const RECT button = RectInParent(v.button);
    const RECT edit = RectInParent(v.edit);
    for (const SIZE client : {SIZE{1400, 1000}, SIZE{300, 200}, SIZE{946, 580}}) {
        SCOPED_TRACE(testing::Message() << client.cx << "x" << client.cy);
        const SIZE outer = OuterSizeFor(main, client.cx, client.cy);
        ASSERT_TRUE(SetWindowPos(main, nullptr, 0, 0, outer.cx, outer.cy,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
        ASSERT_TRUE(Answers(main));
        const RECT c = ClientRect(main);
        ASSERT_EQ(Width(c), client.cx);
        ASSERT_EQ(Height(c), client.cy);
        EXPECT_EQ(MarginsIn(main, v.memo), kMemoMargins);
        const RECT buttonNow = RectInParent(v.button);
        const RECT editNow = RectInParent(v.edit);
        EXPECT_TRUE(EqualRect(&button, &buttonNow));
        EXPECT_TRUE(EqualRect(&edit, &editNow));
    }
    ExpectClosesWithExitCodeZero(v);
}

TEST(Velmora, StartsMaximisedOrMinimisedAsAsked) {
    {
        Velmora v = Start(VelmoraExe(), SW_SHOWMAXIMIZED);
        ASSERT_STARTED(v);
        EXPECT_TRUE(IsZoomed(v.windows.main));
        ExpectClosesWithExitCodeZero(v);
    }
    {
        Velmora v = Start(VelmoraExe(), SW_SHOWMINNOACTIVE);
        ASSERT_NE(v.windows.main, nullptr);
        ASSERT_NE(v.windows.application, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(v.windows.application) != 0; }));
        ASSERT_TRUE(Answers(v.windows.application));
        EXPECT_FALSE(IsWindowVisible(v.windows.main) && !IsIconic(v.windows.main))
            << "the window shows in normal size";
        ASSERT_TRUE(PostMessageW(v.windows.application, WM_SYSCOMMAND, SC_RESTORE, 0));
        ASSERT_TRUE(WaitUntilIdleAndShown(v));
        EXPECT_FALSE(IsIconic(v.windows.main));
        EXPECT_EQ(ReadText(v.edit), L"1");
        ExpectClosesWithExitCodeZero(v);
    }
}

}  // namespace
}  // namespace e2e
