#include "vcl/win32/error_box.h"

#include "vcl/error_text.h"
#include "vcl/win32/wide_calls.h"

namespace vcl::win32 {

void ShowErrorBox(const Exception& error, const std::u16string& title, HWND owner) noexcept {
    try {
        const std::u16string text = ErrorText(error.Message());
        HWND active = GetActiveWindow();
        // GetActiveWindow knows only the calling thread's windows, so it gives null while another
        // thread's window is active.
        if (!active || !IsWindowVisible(active)) active = owner;
        MessageBoxW(active, Wide(text), Wide(title), MB_OK | MB_ICONERROR);
    } catch (...) {
        ShowOutOfMemoryBox(title, owner);
    }
}

void ShowOutOfMemoryBox(const std::u16string& title, HWND owner) noexcept {
    MessageBoxW(owner, L"Out of memory.", title.empty() ? nullptr : Wide(title),
                MB_OK | MB_ICONERROR);
}

}  // namespace vcl::win32
