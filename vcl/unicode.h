// Conversions between the encodings the programs meet: UTF-16 (the wide Win32 API and the
// annotator's text), UTF-8 (form descriptions, test output) and the system's ANSI code
// page (the lister's registry names and values).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vcl {

// Unpaired surrogates become U+FFFD; everything else converts losslessly.
std::string Utf16ToUtf8(std::u16string_view text);
// Malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// The system's ANSI code page. On Windows this asks the system; elsewhere it is
// Windows-1252, the code page of a Western-European Windows. A character that the code
// page does not hold exactly becomes "?", never a look-alike that stands for another
// character (the system's own conversion would make a full-width digit an ASCII one).
std::u16string AnsiToUnicode(std::string_view text);
std::string UnicodeToAnsi(std::u16string_view text);

// Where a cut of an ANSI text at most limit bytes from its start must end so that it
// splits no character: the last character boundary at or before limit (or the text's end).
// That is limit itself in a single-byte code page such as Windows-1252, up to one byte
// before it in a double-byte one, and up to three bytes before it in UTF-8.
size_t AnsiCutEnd(std::string_view text, size_t limit);

// Text of either character width as UTF-16 and back: char is the ANSI code page, char16_t
// is UTF-16 already.
template <class CharT>
std::u16string ToUtf16(std::basic_string_view<CharT> text) {
    if constexpr (sizeof(CharT) == 1) {
        return AnsiToUnicode(text);
    } else {
        return std::u16string(text);
    }
}
// Takes the UTF-16 text over: for char16_t it is already the result.
template <class CharT>
std::basic_string<CharT> FromUtf16(std::u16string&& text) {
    if constexpr (sizeof(CharT) == 1) {
        return UnicodeToAnsi(text);
    } else {
        return std::move(text);
    }
}
template <class CharT>
std::basic_string<CharT> FromUtf16(std::u16string_view text) {
    return FromUtf16<CharT>(std::u16string(text));
}

// The ANSI side of these conversions (AnsiCutEnd and the two in detail below) is a seam
// that only the linker closes: each is defined twice, once per side, and vcl/CMakeLists.txt
// builds one of the two into the core: vcl/win32/ansi_code_page_system.cpp on Windows (the
// system's code page, through its conversion calls) and vcl/ansi_code_page_cp1252.cpp
// elsewhere (Windows-1252, by table).
namespace detail {
// The two above, with the pieces that the system converts at a time (its calls count in
// an int) limited to pieceLimit characters, so that a test can make a short text take
// several. Without a system call there are no pieces and the limit is not used.
constexpr size_t kAnsiPieceLimit = size_t{1} << 28;
std::u16string AnsiToUnicodeInPieces(std::string_view text, size_t pieceLimit);
std::string UnicodeToAnsiInPieces(std::u16string_view text, size_t pieceLimit);
}  // namespace detail

}  // namespace vcl
