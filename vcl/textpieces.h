// Cutting a long text into pieces for system calls that count characters in an int: each
// piece is at most a given size and ends where no character is split, so that converting
// the pieces one by one gives what converting the whole would.
#pragma once

#include <cstddef>
#include <string_view>

namespace vcl {

// Calls piece(begin, end) for consecutive pieces of [0, size), each at most limit long
// (limit >= 4). pieceEnd(begin, end) moves a proposed end back to where a character
// ends; when it finds no such place after begin, the piece ends at end anyway.
template <class PieceEnd, class Piece>
void ForEachPiece(size_t size, size_t limit, PieceEnd pieceEnd, Piece piece) {
    size_t begin = 0;
    while (begin < size) {
        size_t end = size - begin > limit ? begin + limit : size;
        if (end < size) {
            const size_t safe = pieceEnd(begin, end);
            if (safe > begin && safe <= end) end = safe;
        }
        piece(begin, end);
        begin = end;
    }
}

// UTF-16: not between the two halves of a surrogate pair.
inline size_t Utf16PieceEnd(std::u16string_view text, size_t /*begin*/, size_t end) {
    const auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    return end < text.size() && high(text[end - 1]) && low(text[end]) ? end - 1 : end;
}

// UTF-8: not before a continuation byte; a sequence is at most four bytes.
inline size_t Utf8PieceEnd(std::string_view text, size_t begin, size_t end) {
    const auto continuation = [&](size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    for (size_t e = end; e > begin && e + 3 >= end; --e) {
        if (!continuation(e)) return e;
    }
    return end;
}

// A double-byte code page: not between a lead byte and its trail byte. A trail byte can
// look like a lead byte, so the characters are counted from the start of the piece.
template <class IsLeadByte>
size_t DoubleBytePieceEnd(std::string_view text, size_t begin, size_t end, IsLeadByte isLead) {
    size_t i = begin;
    size_t last = begin;
    while (i < end) {
        last = i;
        i += isLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return i == end ? end : last;
}

}  // namespace vcl
