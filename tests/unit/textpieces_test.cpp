// Long texts are converted in pieces: the pieces must cover the text exactly, stay within
// the limit, and never split a character; converted piece by piece, a text comes out as
// converted whole.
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

TEST(TextPieces, Utf16PiecesKeepSurrogatePairsWhole) {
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

TEST(TextPieces, Utf8PiecesEndBeforeALeadByte) {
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

TEST(TextPieces, DoubleBytePiecesCountCharactersFromTheirStart) {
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

TEST(TextPieces, AnsiConversionInPiecesGivesTheWholeConversion) {
    const std::string ansi = "plain \xE9t\xE9 \x80 \xFC\xDF and more text after it \xA0\xFF";
    const std::u16string wide = u"plain \u00E9t\u00E9 \u20AC \U0001F600 \xD800 \u4E2D text";
    const std::u16string ansiWhole = vcl::AnsiToUnicode(ansi);
    const std::string wideWhole = vcl::UnicodeToAnsi(wide);
    for (size_t limit = 4; limit <= 9; ++limit) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(vcl::detail::AnsiToUnicodeInPieces(ansi, limit), ansiWhole);
        EXPECT_EQ(vcl::detail::UnicodeToAnsiInPieces(wide, limit), wideWhole);
    }
    EXPECT_EQ(vcl::AnsiToUnicode(""), u"");
    EXPECT_EQ(vcl::UnicodeToAnsi(u""), "");
}

TEST(TextPieces, AnsiCutEndInASingleByteCodePage) {
#ifdef _WIN32
    ASSERT_EQ(GetACP(), 1252u) << "Windows-1252 is the code page of the other servers";
#endif
    // Every byte is a character: the cut ends at the limit, or at the text's end.
    EXPECT_EQ(vcl::AnsiCutEnd("abc\xe9", 3), 3u);
    EXPECT_EQ(vcl::AnsiCutEnd("abc\xe9", 4), 4u);
    EXPECT_EQ(vcl::AnsiCutEnd("abc\xe9", 10), 4u);
    EXPECT_EQ(vcl::AnsiCutEnd("", 100), 0u);
}

#ifdef _WIN32
// Run on a Wine server started in a Japanese locale, whose ANSI code page is 932 (Shift_JIS):
// two bytes for each of these characters, a lead byte and a trail byte that may look like
// ASCII (0x7B is "{").
TEST(CodePage932, AnsiConversionsSplitNoCharacter) {
    ASSERT_EQ(GetACP(), 932u) << "run on the server started in a Japanese locale";
    const std::string ansi =
        "a\x93\xfa\x96\x7b"
        "b\x8c\xea"
        "cd\x82\xcc\x92\x6c";
    const std::u16string wide = u"a\u65e5\u672cb\u8a9ecd\u306e\u5024";
    EXPECT_EQ(vcl::AnsiToUnicode(ansi), wide);
    EXPECT_EQ(vcl::UnicodeToAnsi(wide), ansi);
    for (size_t limit = 4; limit <= 9; ++limit) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(vcl::detail::AnsiToUnicodeInPieces(ansi, limit), wide);
        EXPECT_EQ(vcl::detail::UnicodeToAnsiInPieces(wide, limit), ansi);
    }
    // A cut ends before the character that it would split, and nowhere else.
    struct Case {
        size_t limit;
        size_t end;
    };
    for (const Case c :
         {Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3}, Case{5, 5}, Case{6, 6}, Case{7, 6},
          Case{8, 8}, Case{9, 9}, Case{10, 10}, Case{11, 10}, Case{12, 12}, Case{13, 12}}) {
        EXPECT_EQ(vcl::AnsiCutEnd(ansi, c.limit), c.end) << "limit " << c.limit;
    }
    // A character that 932 lacks, or has only a look-alike of, becomes "?".
    EXPECT_EQ(vcl::UnicodeToAnsi(u"\u00e9\ud55c\uff12"), "??\x82\x51");
}
#endif

}  // namespace
