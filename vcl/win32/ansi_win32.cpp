// The ANSI code page on Windows: whatever the system is set to. The system's conversions
// count in an int, so a text is converted in pieces that split no character, and the
// results are joined: a text of any length converts whole or fails with an error.
#include <windows.h>

#include "vcl/exceptions.h"
#include "vcl/textpieces.h"
#include "vcl/unicode.h"

namespace vcl {
namespace {

[[noreturn]] void ConversionFailed() {
    throw Exception(u"The text could not be converted between the ANSI code page and Unicode");
}

// Where a piece of ANSI text may end, by the kind of code page the system uses.
size_t AnsiPieceEnd(std::string_view text, size_t begin, size_t end) {
    CPINFOEXW info{};
    if (!GetCPInfoExW(CP_ACP, 0, &info) || info.MaxCharSize <= 1) return end;
    if (info.CodePage == CP_UTF8) return Utf8PieceEnd(text, begin, end);
    const UINT codePage = info.CodePage;
    return DoubleBytePieceEnd(text, begin, end, [codePage](unsigned char byte) {
        return IsDBCSLeadByteEx(codePage, byte) != FALSE;
    });
}

}  // namespace

std::u16string AnsiToUnicode(std::string_view text) {
    return detail::AnsiToUnicodeInPieces(text, detail::kAnsiPieceLimit);
}

std::string UnicodeToAnsi(std::u16string_view text) {
    return detail::UnicodeToAnsiInPieces(text, detail::kAnsiPieceLimit);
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
            auto* target = reinterpret_cast<wchar_t*>(out.data() + at);
            if (MultiByteToWideChar(CP_ACP, 0, piece, size, target, needed) != needed) {
                ConversionFailed();
            }
        });
    return out;
}

std::string detail::UnicodeToAnsiInPieces(std::u16string_view text, size_t pieceLimit) {
    std::string out;
    ForEachPiece(
        text.size(), pieceLimit,
        [&](size_t begin, size_t end) { return Utf16PieceEnd(text, begin, end); },
        [&](size_t begin, size_t end) {
            const auto* piece = reinterpret_cast<const wchar_t*>(text.data() + begin);
            const int size = static_cast<int>(end - begin);
            const int needed =
                WideCharToMultiByte(CP_ACP, 0, piece, size, nullptr, 0, nullptr, nullptr);
            if (needed <= 0) ConversionFailed();
            const size_t at = out.size();
            out.resize(at + static_cast<size_t>(needed));
            if (WideCharToMultiByte(CP_ACP, 0, piece, size, out.data() + at, needed, nullptr,
                                    nullptr) != needed) {
                ConversionFailed();
            }
        });
    return out;
}

}  // namespace vcl
