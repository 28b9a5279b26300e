// The ANSI code page off Windows: Windows-1252. One side of the ANSI seam of vcl/unicode.h;
// vcl/win32/ansi_code_page_system.cpp is the other, the one built on Windows. Its bytes
// 0x80-0x9F differ from Latin-1; the five that Windows-1252 leaves unassigned map to the
// same-numbered C1 controls, as the system's own table does.
#include "vcl/unicode.h"

namespace vcl {
namespace {

// The characters of the bytes 0x80-0x9F, in their order.
constexpr char16_t kBytes80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

size_t AnsiCutEnd(std::string_view text, size_t limit) {
    return limit < text.size() ? limit : text.size();
}

std::u16string detail::AnsiToUnicodeInPieces(std::string_view text, size_t /*pieceLimit*/) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += (byte >= 0x80 && byte < 0xA0) ? kBytes80To9F[byte - 0x80] : char16_t{byte};
    }
    return out;
}

std::string detail::UnicodeToAnsiInPieces(std::u16string_view text, size_t /*pieceLimit*/) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<char>(c);
        } else {
            for (int k = 0; k < 32; ++k) {
                if (kBytes80To9F[k] == c) byte = static_cast<char>(0x80 + k);
            }
        }
        out += byte;
    }
    return out;
}

}  // namespace vcl
