// The ANSI code page on Windows: whatever the system is set to. One side of the ANSI seam
// of vcl/unicode.h; vcl/ansi_code_page_cp1252.cpp is the other, the one built elsewhere. The system's conversions
// count in an int, so a text is converted in pieces that split no character, and the
// results are joined: a text of any length converts whole or fails with an error.
#include <windows.h>

#include "vcl/exceptions.h"
#include "vcl/textpieces.h"
#include "vcl/unicode.h"
#include "vcl/win32/wide_chars.h"

namespace vcl {
namespace {

[[noreturn]] void ConversionFailed() {
    throw Exception(u"The text could not be converted between the ANSI code page and Unicode");
}

// Where a piece of ANSI text may end at or before end, by the kind of code page the system
// uses: anywhere in a single-byte one, not inside a character in the others.
size_t AnsiPieceEnd(std::string_view text, size_t begin, size_t end) {
    CPINFOEXW info{};
    if (!GetCPInfoExW(CP_ACP, 0, &info) || info.MaxCharSize <= 1) return end;
    if (info.CodePage == CP_UTF8) return Utf8PieceEnd(text, begin, end);
    const UINT codePage = info.CodePage;
    return DoubleBytePieceEnd(text, begin, end, [codePage](unsigned char byte) {
        return IsDBCSLeadByteEx(codePage, byte) != FALSE;
    });
}

// A character the code page lacks becomes its default character ("?") rather than a
// look-alike. UTF-8 holds every character and takes no such flag.
DWORD ExactFlags() { return GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS; }

}  // namespace

size_t AnsiCutEnd(std::string_view text, size_t limit) {
    if (limit >= text.size()) return text.size();
    const size_t end = AnsiPieceEnd(text, 0, limit);
    return end <= limit ? end : limit;
}

std::u16string detail::AnsiToUnicodeInPieces(std::string_view text, size_t pieceLimit) {
    std::u16string out;
    ForEachPiece(
        text.size(), pieceLimit,
        [&](size_t begin, size_t end) { return AnsiPieceEnd(text, begin, end); },
        [&](size_t begin, size_t end) {
            const char* piece = text.data() + begin;
            const int size = static_cast<int>(end - begin);
            const int needed = MultiByteToWideChar(CP_ACP, 0, piece, size, nullptr, 0);
            if (needed <= 0) ConversionFailed();
            const size_t at = out.size();
            out.resize(at + static_cast<size_t>(needed));
            if (MultiByteToWideChar(CP_ACP, 0, piece, size, win32::Wide(out) + at, needed) !=
                needed) {
                ConversionFailed();
            }
        });
    return out;
}

std::string detail::UnicodeToAnsiInPieces(std::u16string_view text, size_t pieceLimit) {
    std::string out;
    const DWORD flags = ExactFlags();
    ForEachPiece(
        text.size(), pieceLimit,
        [&](size_t begin, size_t end) { return Utf16PieceEnd(text, begin, end); },
        [&](size_t begin, size_t end) {
            const wchar_t* piece = win32::WideChars(text.substr(begin));
            const int size = static_cast<int>(end - begin);
            const int needed =
                WideCharToMultiByte(CP_ACP, flags, piece, size, nullptr, 0, nullptr, nullptr);
            if (needed <= 0) ConversionFailed();
            const size_t at = out.size();
            out.resize(at + static_cast<size_t>(needed));
            if (WideCharToMultiByte(CP_ACP, flags, piece, size, out.data() + at, needed, nullptr,
                                    nullptr) != needed) {
                ConversionFailed();
            }
        });
    return out;
}

}  // namespace vcl
