// The calls of the wide Win32 API that the window's wing makes in our strings, named after
// them rather than after one job: window text read and written, whole or (in an edit
// control) in part, the program's resources, and the system's last error as an exception.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "vcl/sysutils.h"
#include "vcl/win32/wide_chars.h"

namespace vcl::win32 {

// The system error of the last call, as an Exception naming what failed.
[[noreturn]] void ThrowLastError(std::u16string_view what);

// The whole text of a window, however long (WM_GETTEXTLENGTH, then WM_GETTEXT). With
// growth n above 0 the string has room beyond the text for a n-th of it more, in place.
std::u16string GetText(HWND window, size_t growth = 0);
// The length of the window's text (WM_GETTEXTLENGTH). Only its low 32 bits count: a 32-bit
// window's answer can reach a 64-bit caller sign-extended.
size_t TextLength(HWND window);
// Whether the window's text is length characters long, in the low 32 bits.
bool HoldsLength(HWND window, size_t length);
// Sets the whole text with one WM_SETTEXT. False when the window refuses it (it then keeps
// the text it had) or holds another length afterwards.
bool TrySetText(HWND window, const std::u16string& text);
// Empties the window's text with one WM_SETTEXT of nothing, which an edit control never
// refuses: it needs no room for it.
void ClearText(HWND window);

// In an edit control: replaces the characters [begin, end) by text, as a change that the
// control's undo does not take back. False when the control refused it or does not hold
// lengthAfter characters afterwards.
bool ReplaceEditText(HWND edit, size_t begin, size_t end, const std::u16string& text,
                     size_t lengthAfter);
// In an edit control: the caret at offset, scrolled into view, the undo history forgotten.
void PlaceEditCaret(HWND edit, size_t offset);

// The bytes of an RCDATA resource of the program; it need not end in NUL. Throws when the
// program carries no such resource.
std::string_view LoadResourceData(const std::u16string& name);

}  // namespace vcl::win32
