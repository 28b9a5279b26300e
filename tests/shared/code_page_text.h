// Text in a code page by the system's own conversion: what the tests compare the layer's and
// the programs' own conversions with. Shared by the scan's tests and the end-to-end driver.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace testtext {

// The bytes of text in codePage (CP_ACP, CP_UTF8, ...), with no best-fit flags: as
// WideCharToMultiByte gives them by default.
inline std::string ToCodePage(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

}  // namespace testtext
