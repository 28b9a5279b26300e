// StrToInt against a reference written from the rules, not from the implementation: the
// text is cut into its parts (blanks, sign, prefix, digits) and each part is judged on its
// own; the value is worked out in 64 bits. Both character widths, and the error message.
// Not checked here: IntToStr, and where the callers convert (annotation_fuzz, guidtag_fuzz).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "vcl/sysutils.h"

namespace {

bool IsDecimal(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHex(char16_t c) {
    return IsDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
int HexValue(char16_t c) {
    if (IsDecimal(c)) return c - u'0';
    return (c | 0x20) - u'a' + 10;
}

std::optional<std::int32_t> Reference(std::u16string_view text) {
    size_t i = text.find_first_not_of(u' ');
    if (i == std::u16string_view::npos) return std::nullopt;
    std::u16string_view rest = text.substr(i);

    bool negative = false;
    if (rest[0] == u'-' || rest[0] == u'+') {
        negative = rest[0] == u'-';
        rest.remove_prefix(1);
    }

    std::u16string_view digits;
    bool hex = false;
    if (rest.starts_with(u"$") || rest.starts_with(u"x") || rest.starts_with(u"X")) {
        hex = true;
        digits = rest.substr(1);
    } else if (rest.starts_with(u"0x") || rest.starts_with(u"0X")) {
        hex = true;
        digits = rest.substr(2);
    } else {
        digits = rest;
    }
    if (digits.empty()) return std::nullopt;

    if (hex) {
        for (char16_t c : digits) {
            if (!IsHex(c)) return std::nullopt;
        }
        const size_t first = digits.find_first_not_of(u'0');
        const std::u16string_view significant =
            first == std::u16string_view::npos ? std::u16string_view() : digits.substr(first);
        if (significant.size() > 8) return std::nullopt;
        std::uint32_t bits = 0;
        for (char16_t c : significant) bits = bits * 16 + static_cast<std::uint32_t>(HexValue(c));
        if (negative) bits = ~bits + 1;
        return static_cast<std::int32_t>(bits);
    }

    for (char16_t c : digits) {
        if (!IsDecimal(c)) return std::nullopt;
    }
    const size_t first = digits.find_first_not_of(u'0');
    const std::u16string_view significant =
        first == std::u16string_view::npos ? std::u16string_view() : digits.substr(first);
    if (significant.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : significant) value = value * 10 + (c - u'0');
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

template <class CharT>
void Check(std::basic_string_view<CharT> text, std::u16string_view asUtf16,
           const std::optional<std::int32_t>& expected) {
    const std::string shown = fuzz::Show(asUtf16);
    try {
        const std::int32_t value = vcl::StrToInt(text);
        FUZZ_CHECK(expected.has_value(), "'" + shown + "' gave " + std::to_string(value));
        FUZZ_CHECK(value == *expected, "'" + shown + "' gave " + std::to_string(value) +
                                           " instead of " + std::to_string(*expected));
    } catch (const vcl::EConvertError& e) {
        FUZZ_CHECK(!expected.has_value(), "'" + shown + "' failed: " + e.what());
        const std::u16string message =
            u"'" + std::u16string(asUtf16) + u"' is not a valid integer value";
        FUZZ_CHECK(e.Message() == message, shown + ": " + e.what());
    }
    std::int32_t value = 0;
    const bool ok = vcl::TryStrToInt(text, value);
    FUZZ_CHECK(ok == expected.has_value() && (!ok || value == *expected), shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // ANSI width: the bytes as they are. The code page keeps their number, and every
    // character the rules accept is ASCII, so the reference reads the bytes widened.
    const std::string_view narrow(reinterpret_cast<const char*>(data), size);
    const std::u16string widened(narrow.begin(), narrow.end());
    Check(narrow, vcl::AnsiToUnicode(narrow), Reference(widened));

    // UTF-16 width: pairs of bytes as code units, so that non-ASCII digits and lone
    // surrogates are met too.
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2) {
        wide += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    Check(std::u16string_view(wide), wide, Reference(wide));
    // And the bytes widened one by one, which must agree with the ANSI width on ASCII.
    Check(std::u16string_view(widened), widened, Reference(widened));
    return 0;
}
