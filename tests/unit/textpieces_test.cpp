// The pieces of vcl/textpieces.h that long texts are converted in: they must cover the text
// exactly, stay within the limit, and never split a character.
#include "vcl/textpieces.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vcl/unicode.h"

namespace {

using Pieces = std::vector<std::pair<size_t, size_t>>;

template <class PieceEnd>
Pieces Cut(size_t size, size_t limit, PieceEnd pieceEnd) {
    Pieces pieces;
    vcl::ForEachPiece(size, limit, pieceEnd,
                      [&](size_t begin, size_t end) { pieces.emplace_back(begin, end); });
    return pieces;
}

// Contiguous from 0 to size, none empty, none over the limit.
void ExpectCover(const Pieces& pieces, size_t size, size_t limit) {
    size_t at = 0;
    for (const auto& [begin, end] : pieces) {
        EXPECT_EQ(begin, at);
        EXPECT_GT(end, begin);
        EXPECT_LE(end - begin, limit);
        at = end;
    }
    EXPECT_EQ(at, size);
}

TEST(Utf16PieceEnd, KeepsSurrogatePairsWhole) {
    // Pairs at every offset, between single units and a lone high surrogate.
    const std::u16string text =
        u"a\U0001F600\U0001F600b\U0001F600\xD800"
        u"c\U0001F600\U0001F600";
    for (size_t limit = 4; limit <= 9; ++limit) {
        SCOPED_TRACE(limit);
        const Pieces pieces = Cut(
            text.size(), limit, [&](size_t b, size_t e) { return vcl::Utf16PieceEnd(text, b, e); });
        ExpectCover(pieces, text.size(), limit);
        for (const auto& piece : pieces) {
            const char16_t last = text[piece.second - 1];
            EXPECT_FALSE(piece.second < text.size() && last >= 0xD800 && last <= 0xDBFF &&
                         text[piece.second] >= 0xDC00 && text[piece.second] <= 0xDFFF);
        }
    }
}

TEST(Utf8PieceEnd, EndsBeforeALeadByte) {
    const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9z\xF0\x9F\x98\x80\xE2\x82\xAC";
    for (size_t limit = 4; limit <= 9; ++limit) {
        SCOPED_TRACE(limit);
        const Pieces pieces = Cut(
            text.size(), limit, [&](size_t b, size_t e) { return vcl::Utf8PieceEnd(text, b, e); });
        ExpectCover(pieces, text.size(), limit);
        for (const auto& piece : pieces) {
            if (piece.second < text.size()) {
                EXPECT_NE(static_cast<unsigned char>(text[piece.second]) & 0xC0, 0x80);
            }
        }
    }
    // Continuation bytes only: no place to cut, so the pieces are cut at the limit.
    const std::string run(10, '\x80');
    ExpectCover(
        Cut(run.size(), 4, [&](size_t b, size_t e) { return vcl::Utf8PieceEnd(run, b, e); }),
        run.size(), 4);
}

// A pair at a piece's end stays whole whatever its halves: the first and the last high
// surrogate (U+DBFF is the last plane's), the first and the last low one. A lone high
// surrogate before some other unit is no pair, and the piece ends at the limit.
TEST(Utf16PieceEnd, EveryKindOfPairStaysWholeAtAPiecesEnd) {
    const struct {
        const char* name;
        std::u16string text;
        Pieces pieces;
    } cases[] = {
        {"U+10000", u"abc\U00010000d", {{0, 3}, {3, 6}}},
        {"U+103FF", u"abc\U000103FFd", {{0, 3}, {3, 6}}},
        {"U+10FC00", u"abc\U0010FC00d", {{0, 3}, {3, 6}}},
        {"U+10FFFF", u"abc\U0010FFFFd", {{0, 3}, {3, 6}}},
        {"a lone U+DBFF",
         u"abc\xDBFF"
         u"de",
         {{0, 4}, {4, 6}}},
        {"a low half first",
         u"abc\xDFFF\xDC00"
         u"d",
         {{0, 4}, {4, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cut(c.text.size(), 4,
                      [&](size_t b, size_t e) { return vcl::Utf16PieceEnd(c.text, b, e); }),
                  c.pieces);
    }
}

// A UTF-8 sequence is at most four bytes, so a piece's end moves back at most three bytes,
// to the nearest byte that is no continuation byte. Where the three bytes before the limit
// and the byte at it are all continuation bytes, no sequence can hold them all: the piece
// ends at the limit, not before a lead byte further back.
TEST(Utf8PieceEnd, MovesBackAtMostThreeBytes) {
    const struct {
        const char* name;
        std::string text;
        size_t limit;
        Pieces pieces;
    } cases[] = {
        {"a four-byte sequence across the limit",
         "x\xF0\x9F\x98\x80y",
         4,
         {{0, 1}, {1, 5}, {5, 6}}},
        {"a lead byte four back", "xy\xF0\x90\x80\x80\x80\x80", 6, {{0, 6}, {6, 8}}},
        {"a lead byte five back", "x\xE2\x80\x80\x80\x80\x80z", 6, {{0, 6}, {6, 8}}},
        {"continuation bytes only", std::string(10, '\x80'), 4, {{0, 4}, {4, 8}, {8, 10}}},
        {"a lead byte three back", "xy\xF0\x90\x80\x80z", 5, {{0, 2}, {2, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cut(c.text.size(), c.limit,
                      [&](size_t b, size_t e) { return vcl::Utf8PieceEnd(c.text, b, e); }),
                  c.pieces);
    }
}

TEST(DoubleBytePieceEnd, CountsCharactersFromThePiecesStart) {
    // Bytes from 0x81 lead; the trail bytes here lie in the same range, so only counting
    // from the start tells a lead from a trail.
    const auto isLead = [](unsigned char byte) { return byte >= 0x81; };
    const std::string text =
        "a\x81\x82\x83\x84"
        "b\x85\x86\x87\x88\x89\x8A"
        "cd\x8B\x8C";
    for (size_t limit = 4; limit <= 9; ++limit) {
        SCOPED_TRACE(limit);
        const Pieces pieces = Cut(text.size(), limit, [&](size_t b, size_t e) {
            return vcl::DoubleBytePieceEnd(text, b, e, isLead);
        });
        ExpectCover(pieces, text.size(), limit);
        // Read as characters from the start, every piece end falls between two of them.
        std::vector<bool> boundary(text.size() + 1, false);
        for (size_t i = 0; i < text.size(); i += isLead(text[i]) ? 2 : 1) boundary[i] = true;
        boundary[text.size()] = true;
        for (const auto& piece : pieces) EXPECT_TRUE(boundary[piece.second]) << piece.second;
    }
}

}  // namespace
