// The encoding conversions. UTF-16 to UTF-8 and back gives the text again, with unpaired
// surrogates as U+FFFD; UTF-8 to UTF-16 and back gives well-formed UTF-8 again and turns
// anything else into well-formed UTF-8. The ANSI code page: every byte converts and comes
// back; a UTF-16 text made of characters the code page has comes back, others become "?".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "vcl/unicode.h"

namespace {

// Well-formed UTF-8 by the standard's table of byte ranges.
bool WellFormedUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
        const auto in = [](unsigned char c, unsigned lo, unsigned hi) {
            return c >= lo && c <= hi;
        };
        const size_t left = s.size() - i;
        if (b(0) <= 0x7F) {
            i += 1;
        } else if (in(b(0), 0xC2, 0xDF) && left >= 2 && in(b(1), 0x80, 0xBF)) {
            i += 2;
        } else if (left >= 3 && in(b(2), 0x80, 0xBF) &&
                   ((b(0) == 0xE0 && in(b(1), 0xA0, 0xBF)) ||
                    ((in(b(0), 0xE1, 0xEC) || in(b(0), 0xEE, 0xEF)) && in(b(1), 0x80, 0xBF)) ||
                    (b(0) == 0xED && in(b(1), 0x80, 0x9F)))) {
            i += 3;
        } else if (left >= 4 && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) &&
                   ((b(0) == 0xF0 && in(b(1), 0x90, 0xBF)) ||
                    (in(b(0), 0xF1, 0xF3) && in(b(1), 0x80, 0xBF)) ||
                    (b(0) == 0xF4 && in(b(1), 0x80, 0x8F)))) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// The text with every surrogate that is not part of a pair replaced by U+FFFD.
std::u16string PairedOnly(std::u16string_view text) {
    std::u16string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        const bool low = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            out[i] = 0xFFFD;
        }
    }
    return out;
}

// What each byte of the code page stands for, and so which characters it can hold.
struct CodePage {
    char16_t forByte[256];
    CodePage() {
        for (int b = 0; b < 256; ++b) {
            const std::u16string one = vcl::AnsiToUnicode(std::string(1, static_cast<char>(b)));
            FUZZ_CHECK(one.size() == 1, "byte " + std::to_string(b));
            forByte[b] = one[0];
        }
    }
    bool Holds(char16_t c) const {
        for (char16_t x : forByte) {
            if (x == c) return true;
        }
        return false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const CodePage codePage;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // UTF-8 first.
    const std::u16string fromUtf8 = vcl::Utf8ToUtf16(bytes);
    const std::string back = vcl::Utf16ToUtf8(fromUtf8);
    FUZZ_CHECK(WellFormedUtf8(back), "result is no UTF-8");
    if (WellFormedUtf8(bytes)) FUZZ_CHECK(back == bytes, "well-formed UTF-8 changed");
    FUZZ_CHECK(vcl::Utf8ToUtf16(back) == fromUtf8, "a second round changed the text");

    // UTF-16: pairs of bytes as code units.
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2) {
        wide += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const std::string utf8 = vcl::Utf16ToUtf8(wide);
    FUZZ_CHECK(WellFormedUtf8(utf8), "result is no UTF-8");
    FUZZ_CHECK(vcl::Utf8ToUtf16(utf8) == PairedOnly(wide), "UTF-16 did not come back");

    // The ANSI code page, both ways.
    const std::u16string fromAnsi = vcl::AnsiToUnicode(bytes);
    FUZZ_CHECK(fromAnsi.size() == bytes.size(), "one character per byte");
    for (size_t i = 0; i < bytes.size(); ++i) {
        FUZZ_CHECK(fromAnsi[i] == codePage.forByte[static_cast<unsigned char>(bytes[i])],
                   "byte " + std::to_string(i));
    }
    FUZZ_CHECK(vcl::UnicodeToAnsi(fromAnsi) == bytes, "ANSI did not come back");

    const std::string ansi = vcl::UnicodeToAnsi(wide);
    FUZZ_CHECK(ansi.size() == wide.size(), "one byte per character");
    const std::u16string ansiBack = vcl::AnsiToUnicode(ansi);
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t expected = codePage.Holds(wide[i]) ? wide[i] : u'?';
        FUZZ_CHECK(ansiBack[i] == expected, "character " + std::to_string(i));
    }
    return 0;
}
