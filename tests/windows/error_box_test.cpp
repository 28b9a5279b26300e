// The error box, read in-process as it comes up: its text, caption, icon, button and owner.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "message_boxes.h"
#include "vcl/exceptions.h"
#include "vcl/win32/error_box.h"

namespace {

HWND MakeTopLevel(DWORD style) {
    return CreateWindowExW(0, L"Static", L"", style | WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

// The message ends in a full stop unless its last character sorts at or below "."; the
// title is the caption; the stop icon and one OK button, whatever the message.
TEST(ShowErrorBox, ShowsTheMessageWithItsFullStopUnderTheTitle) {
    const struct {
        std::u16string message;
        std::wstring shown;
    } cases[] = {
        {u"Boom", L"Boom."},
        {u"Done.", L"Done."},
        {u"Why?", L"Why?."},
        {u"Half 50%", L"Half 50%"},
        {u"Line\r\n", L"Line\r\n"},
        {u"Clef \U0001D11E", L"Clef \U0001D11E."},
        {u"", L""},
    };
    const HWND owner = MakeTopLevel(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown: " << testing::PrintToString(c.shown));
        message_boxes::BoxReader reader;
        ASSERT_TRUE(reader.Hooked());
        vcl::win32::ShowErrorBox(vcl::Exception(c.message), u"Title \u00e9", owner);
        ASSERT_EQ(message_boxes::shownBoxes.size(), 1u);
        EXPECT_EQ(message_boxes::shownBoxes[0].text, c.shown);
        EXPECT_EQ(message_boxes::shownBoxes[0].caption, L"Title \u00e9");
        EXPECT_TRUE(message_boxes::shownBoxes[0].stopIcon);
        EXPECT_EQ(message_boxes::shownBoxes[0].buttons, 1);
    }
    DestroyWindow(owner);
}

// The box belongs to the active window while that is on screen, so that it comes up over
// what the user looks at; else to the window given.
TEST(ShowErrorBox, IsOwnedByTheVisibleActiveWindowElseByTheOneGiven) {
    const HWND given = MakeTopLevel(0);
    const HWND shown = MakeTopLevel(WS_VISIBLE);
    const HWND hidden = MakeTopLevel(0);
    const struct {
        const char* what;
        HWND active;
        HWND owner;
    } cases[] = {
        {"a visible active window", shown, shown},
        {"a hidden active window", hidden, given},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetActiveWindow(c.active);
        ASSERT_EQ(GetActiveWindow(), c.active);
        message_boxes::BoxReader reader;
        vcl::win32::ShowErrorBox(vcl::Exception(u"Boom"), u"Title", given);
        ASSERT_EQ(message_boxes::shownBoxes.size(), 1u);
        EXPECT_EQ(message_boxes::shownBoxes[0].owner, c.owner);
    }
    for (const HWND w : {given, shown, hidden}) DestroyWindow(w);
}

// The box that allocates nothing: its fixed text, the title or the system's caption.
TEST(ShowOutOfMemoryBox, ShowsItsFixedTextOwnedByTheWindowGiven) {
    const HWND given = MakeTopLevel(0);
    for (const std::u16string title : {u"Title", u""}) {
        message_boxes::BoxReader reader;
        vcl::win32::ShowOutOfMemoryBox(title, given);
        ASSERT_EQ(message_boxes::shownBoxes.size(), 1u);
        EXPECT_EQ(message_boxes::shownBoxes[0].text, L"Out of memory.");
        EXPECT_EQ(message_boxes::shownBoxes[0].caption, title.empty() ? L"Error" : L"Title");
        EXPECT_TRUE(message_boxes::shownBoxes[0].stopIcon);
        EXPECT_EQ(message_boxes::shownBoxes[0].buttons, 1);
        EXPECT_EQ(message_boxes::shownBoxes[0].owner, given);
    }
    DestroyWindow(given);
}

}  // namespace
