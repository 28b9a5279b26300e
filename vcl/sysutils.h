// String routines of the platform, for both character widths: char for the ANSI strings of
// the registry, char16_t for UTF-16 text. Positions are 1-based, as the callers count them.
// Every character these routines compare is ASCII; no locale is consulted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vcl/exceptions.h"
#include "vcl/unicode.h"

namespace vcl {

template <class CharT>
using String = std::basic_string<CharT>;
using AnsiString = std::string;
using UnicodeString = std::u16string;

namespace detail {

// Character codes compared as unsigned, so that ANSI bytes above 127 are not negative.
template <class CharT>
constexpr std::uint32_t UnsignedCode(CharT c) {
    return static_cast<std::make_unsigned_t<CharT>>(c);
}

template <class CharT>
constexpr int HexDigitValue(CharT c) {
    const std::uint32_t code = UnsignedCode(c);
    if (code >= '0' && code <= '9') return static_cast<int>(code - '0');
    if (code >= 'a' && code <= 'f') return static_cast<int>(code - 'a' + 10);
    if (code >= 'A' && code <= 'F') return static_cast<int>(code - 'A' + 10);
    return -1;
}

// ASCII text (digits and signs) in either character width, one unit per character.
template <class CharT>
String<CharT> FromAscii(std::string_view ascii) {
    return String<CharT>(ascii.begin(), ascii.end());
}

}  // namespace detail

// Parses a 32-bit signed integer: leading blanks (code 32 only), one optional sign, then
// decimal digits, or a hexadecimal prefix ("$", "x", "X", "0x", "0X") and at most eight
// significant hexadecimal digits read as two's complement. Nothing may follow the digits.
template <class CharT>
bool TryStrToInt(std::basic_string_view<CharT> text, std::int32_t& value) {
    using detail::UnsignedCode;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && UnsignedCode(text[i]) == ' ') ++i;
    bool negative = false;
    if (i < n && (UnsignedCode(text[i]) == '-' || UnsignedCode(text[i]) == '+')) {
        negative = UnsignedCode(text[i]) == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (UnsignedCode(text[i]) == '$' || UnsignedCode(text[i]) == 'x' ||
                  UnsignedCode(text[i]) == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && UnsignedCode(text[i]) == '0' &&
               (UnsignedCode(text[i + 1]) == 'x' || UnsignedCode(text[i + 1]) == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) return false;

    std::uint64_t magnitude = 0;
    if (hex) {
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = detail::HexDigitValue(text[i]);
            if (digit < 0) return false;
            if (magnitude != 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
        }
        auto bits = static_cast<std::uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < n; ++i) {
        const std::uint32_t code = UnsignedCode(text[i]);
        if (code < '0' || code > '9') return false;
        magnitude = magnitude * 10 + (code - '0');
        if (magnitude > limit) return false;
    }
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

// The conversion error for a text that is not an integer; the whole text is named.
template <class CharT>
EConvertError InvalidIntegerError(std::basic_string_view<CharT> text) {
    std::u16string message = u"'";
    message += ToUtf16(text);
    message += u"' is not a valid integer value";
    return EConvertError(std::move(message));
}

// As TryStrToInt, but a failure throws EConvertError naming the whole, untrimmed text.
template <class CharT>
std::int32_t StrToInt(std::basic_string_view<CharT> text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) throw InvalidIntegerError(text);
    return value;
}
template <class CharT>
std::int32_t StrToInt(const String<CharT>& text) {
    return StrToInt(std::basic_string_view<CharT>(text));
}

// Decimal, with a "-" for negative values and no leading zeros.
template <class CharT>
String<CharT> IntToStr(std::int64_t value) {
    return detail::FromAscii<CharT>(std::to_string(value));
}

// Removes every character of code 32 or below from both ends; inner characters stay.
// TrimView gives the same characters as a view into text.
template <class CharT>
std::basic_string_view<CharT> TrimView(std::basic_string_view<CharT> text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && detail::UnsignedCode(text[first]) <= 32) ++first;
    while (last > first && detail::UnsignedCode(text[last - 1]) <= 32) --last;
    return text.substr(first, last - first);
}
template <class CharT>
String<CharT> Trim(std::basic_string_view<CharT> text) {
    return String<CharT>(TrimView(text));
}
template <class CharT>
String<CharT> Trim(const String<CharT>& text) {
    return Trim(std::basic_string_view<CharT>(text));
}

// 1-based position of the first occurrence of sub in text; 0 when there is none, or when
// sub is empty.
template <class CharT>
std::int64_t Pos(std::basic_string_view<CharT> sub, std::basic_string_view<CharT> text) {
    if (sub.empty()) return 0;
    const size_t at = text.find(sub);
    return at == std::basic_string_view<CharT>::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}
template <class CharT>
std::int64_t Pos(const CharT* sub, const String<CharT>& text) {
    return Pos(std::basic_string_view<CharT>(sub), std::basic_string_view<CharT>(text));
}

// count characters from the 1-based position start. A start below 1 counts as 1 without
// shortening count; a start past the end or a count of 0 or below gives the empty text.
// The arguments are 64-bit so that callers can pass differences of 32-bit values whole.
// CopyView gives the same characters as a view into text.
template <class CharT>
std::basic_string_view<CharT> CopyView(std::basic_string_view<CharT> text, std::int64_t start,
                                       std::int64_t count) {
    const auto length = static_cast<std::int64_t>(text.size());
    if (start < 1) start = 1;
    if (start > length || count <= 0) return {};
    const std::int64_t available = length - start + 1;
    return text.substr(static_cast<size_t>(start - 1),
                       static_cast<size_t>(count < available ? count : available));
}
template <class CharT>
String<CharT> Copy(std::basic_string_view<CharT> text, std::int64_t start, std::int64_t count) {
    return String<CharT>(CopyView(text, start, count));
}
template <class CharT>
String<CharT> Copy(const String<CharT>& text, std::int64_t start, std::int64_t count) {
    return Copy(std::basic_string_view<CharT>(text), start, count);
}

}  // namespace vcl
