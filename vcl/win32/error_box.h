// The error box: a modal message box with the stop icon and OK, owned by the active window
// where it is visible, else by the window given.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/exceptions.h"

namespace vcl::win32 {

// The error's message as ErrorText makes it, under the title as caption.
void ShowErrorBox(const Exception& error, const std::u16string& title, HWND owner) noexcept;

// The box for when not even the error's message could be made. It allocates nothing; an
// empty title gives the system's default caption.
void ShowOutOfMemoryBox(const std::u16string& title, HWND owner) noexcept;

}  // namespace vcl::win32
