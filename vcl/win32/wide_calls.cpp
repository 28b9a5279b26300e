#include "vcl/win32/wide_calls.h"

#include <cstdint>

#include "vcl/exceptions.h"

namespace vcl::win32 {

void ThrowLastError(std::u16string_view what) {
    const DWORD code = GetLastError();
    throw Exception(std::u16string(what) + u" (system error " + IntToStr<char16_t>(code) + u")");
}

std::u16string GetText(HWND window, size_t growth) {
    const auto length = static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text;
    if (growth > 0) text.reserve(length + length / growth + 1);
    text.resize(length + 1);
    const auto copied =
        static_cast<size_t>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                         reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied < length ? copied : length);
    return text;
}

size_t TextLength(HWND window) {
    return static_cast<std::uint32_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

bool HoldsLength(HWND window, size_t length) {
    return TextLength(window) == static_cast<std::uint32_t>(length);
}

bool TrySetText(HWND window, const std::u16string& text) {
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text))) &&
           HoldsLength(window, text.size());
}

void ClearText(HWND window) { SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"")); }

bool ReplaceEditText(HWND edit, size_t begin, size_t end, const std::u16string& text,
                     size_t lengthAfter) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(begin), static_cast<LPARAM>(end));
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(text)));
    return HoldsLength(edit, lengthAfter);
}

void PlaceEditCaret(HWND edit, size_t offset) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(offset), static_cast<LPARAM>(offset));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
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
    return {static_cast<const char*>(data), size};
}

}  // namespace vcl::win32
