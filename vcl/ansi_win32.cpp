// The ANSI code page on Windows: whatever the system is set to.
#include <windows.h>

#include "vcl/unicode.h"

namespace vcl {

std::u16string AnsiToUnicode(std::string_view text) {
    // An empty text returns early because the conversion call fails on a length of zero.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // With no output buffer the call only counts the UTF-16 units needed; the explicit size keeps
    // a terminating NUL out of the count.
    const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::u16string out(static_cast<size_t>(needed), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(out.data()),
                        needed);
    return out;
}

std::string UnicodeToAnsi(std::u16string_view text) {
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    // A character the code page lacks becomes a best fit or the system's default character, as no
    // flag forbids it.
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, size, out.data(), needed, nullptr, nullptr);
    return out;
}

}  // namespace vcl
