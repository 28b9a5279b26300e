// Runs a check in both character widths: the lister's ANSI strings and the annotator's
// UTF-16. Cases are written once as UTF-8 and converted for each width; a typed test over
// CharWidths runs once per width, named after it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vcl/unicode.h"

namespace char_widths {

template <class CharT>
std::basic_string<CharT> From(std::string_view utf8);

template <>
inline std::string From<char>(std::string_view utf8) {
    return vcl::UnicodeToAnsi(vcl::Utf8ToUtf16(utf8));
}
template <>
inline std::u16string From<char16_t>(std::string_view utf8) {
    return vcl::Utf8ToUtf16(utf8);
}

inline std::string ToUtf8(const std::string& ansi) {
    return vcl::Utf16ToUtf8(vcl::AnsiToUnicode(ansi));
}
inline std::string ToUtf8(const std::u16string& wide) { return vcl::Utf16ToUtf8(wide); }

using CharWidths = testing::Types<char, char16_t>;

struct WidthName {
    template <class CharT>
    static std::string GetName(int) {
        return sizeof(CharT) == 1 ? "Ansi" : "Utf16";
    }
};

}  // namespace char_widths
