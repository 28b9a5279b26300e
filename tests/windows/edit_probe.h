// Reading and setting an EDIT control straight through its messages, past the layer under
// test, so that the layer tests see what the control itself holds.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace edit_probe {

inline std::u16string TextOf(HWND window) {
    const auto length = static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text(length + 1, u'\0');
    SendMessageW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

inline void SetTextOf(HWND window, const std::u16string& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Where the caret stands; the selection must be empty.
inline DWORD Caret(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
    return end;
}

}  // namespace edit_probe
