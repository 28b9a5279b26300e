// Text in a code page by the system's own conversion: how the driver spells a program's text,
// and what the scan's tests compare the layer's own conversion with.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace e2e {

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

}  // namespace e2e
