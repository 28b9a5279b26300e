#include "vcl/win32/wintext.h"

#include "vcl/exceptions.h"

namespace vcl::win32 {

// The code is fetched first, as building the message could overwrite it.
void ThrowLastError(std::u16string_view what) {
    const DWORD code = GetLastError();
    throw Exception(std::u16string(what) + u" (system error " + IntToStr<char16_t>(code) + u")");
}

std::u16string GetText(HWND window) {
    const auto length = static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    // WM_GETTEXT counts the closing NUL in the buffer size, hence one more character than the
    // length.
    std::u16string text(length + 1, u'\0');
    const auto copied =
        static_cast<size_t>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                         reinterpret_cast<LPARAM>(text.data())));
    // The reported length can exceed the text: for 10 reported and 8 copied, 8 remain.
    text.resize(copied < length ? copied : length);
    return text;
}

void SetText(HWND window, const std::u16string& text) {
    if (!SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text)))) {
        ThrowLastError(u"The text of a window could not be set");
    }
}

std::string_view LoadResourceData(const std::u16string& name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceW(module, Wide(name), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    if (!info) {
        throw Exception(u"The program has no resource " + name);
    }
    const HGLOBAL loaded = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) ThrowLastError(u"The resource " + name + u" could not be loaded");
    // The view points into the loaded module without a copy: nothing is to be freed, and no NUL
    // need follow the data.
    return {static_cast<const char*>(data), size};
}

}  // namespace vcl::win32
