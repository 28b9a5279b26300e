// Helpers at the edge between our strings and the wide Win32 API: window text read and
// written whole, the ANSI/UTF-16 conversion for either character width, and resources.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "vcl/sysutils.h"
#include "vcl/unicode.h"

namespace vcl::win32 {

inline const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The system error of the last call, as an Exception naming what failed.
[[noreturn]] void ThrowLastError(std::u16string_view what);

// The whole text of a window, however long (WM_GETTEXTLENGTH, then WM_GETTEXT).
std::u16string GetText(HWND window);
// Sets the whole text with one WM_SETTEXT; throws when the window refuses it.
void SetText(HWND window, const std::u16string& text);

template <class CharT>
std::u16string ToWide(std::basic_string_view<CharT> text) {
    if constexpr (sizeof(CharT) == 1) {
        return AnsiToUnicode(text);
    } else {
        return std::u16string(text);
    }
}

// Takes the wide text over: for UTF-16 lines it is already the result.
template <class CharT>
String<CharT> FromWide(std::u16string&& text) {
    if constexpr (sizeof(CharT) == 1) {
        return UnicodeToAnsi(text);
    } else {
        return std::move(text);
    }
}

// The bytes of an RCDATA resource of the program; it need not end in NUL. Throws when the
// program carries no such resource.
std::string_view LoadResourceData(const std::u16string& name);

}  // namespace vcl::win32
