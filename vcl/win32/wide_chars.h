// Our UTF-16 strings as the wide API's wchar_t, which has the same size and encoding on
// Windows: the one place that casts between the two. Both wings of the layer (the
// registry's and the window's) and the ANSI code page's conversions use it.
#pragma once

#include <string>
#include <string_view>

namespace vcl::win32 {

inline const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
// A buffer the system writes into.
inline wchar_t* Wide(std::u16string& buffer) { return reinterpret_cast<wchar_t*>(buffer.data()); }
// The characters of a view, for the calls that take a length: not followed by a NUL.
inline const wchar_t* WideChars(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

}  // namespace vcl::win32
