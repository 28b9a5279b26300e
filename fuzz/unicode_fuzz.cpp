// The encoding conversions against reference decoders written from the encodings' own
// tables, comparing code points: UTF-8 to UTF-16 gives, for every well-formed sequence,
// its code point, and for every other byte one U+FFFD, so no character is lost or changed;
// UTF-16 to UTF-8 gives every pair's code point and U+FFFD for each unpaired surrogate,
// as well-formed UTF-8. The ANSI code page (Windows-1252 off Windows) against its table
// written out here, both ways, with "?" for what it cannot hold. And the piece-wise
// conversion of long texts, with a small piece limit: UTF-16, UTF-8 and a double-byte code
// page cut into pieces and converted piece by piece give what the whole text gives, so a
// pair or a sequence split between two pieces is caught.
//
// Random bytes almost never spell one chosen character (U+10000 is four exact bytes, or
// two exact units), so once per run every scalar value goes through both conversions,
// whole and in pieces, against an encoder written here, and so does every surrogate
// written as UTF-8 and every unpaired one. And a whole string is followed by its
// terminating NUL, which completes no character and lies inside its allocation: a
// conversion reading one past its view would go unseen. So every input is also converted
// through a view that ends inside one of its characters, once in its buffer (the bytes
// after the view would complete the character) and once copied into an allocation of
// exactly its length (the sanitizer sees a read past it).
// Not checked here: the system's own code pages (the Windows tests run the conversions under
// Wine).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "vcl/textpieces.h"
#include "vcl/unicode.h"

namespace {

using CodePoints = std::vector<char32_t>;

// UTF-8 by the table of well-formed byte sequences. ill counts the bytes that began none;
// inside gets the places that lie within a sequence (after its first byte).
CodePoints DecodeUtf8(std::string_view s, size_t* ill = nullptr,
                      std::vector<size_t>* inside = nullptr) {
    struct Form {
        unsigned char leadLo, leadHi, secondLo, secondHi;
        int length;
    };
    static constexpr Form kForms[] = {
        {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4}};
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    CodePoints out;
    size_t i = 0;
    while (i < s.size()) {
        const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
        int length = 0;
        for (const Form& f : kForms) {
            if (at(0) < f.leadLo || at(0) > f.leadHi) continue;
            bool ok = s.size() - i >= static_cast<size_t>(f.length);
            for (int k = 1; ok && k < f.length; ++k) {
                const unsigned lo = k == 1 ? f.secondLo : 0x80, hi = k == 1 ? f.secondHi : 0xBF;
                ok = at(k) >= lo && at(k) <= hi;
            }
            if (ok) length = f.length;
        }
        if (length == 0) {
            out.push_back(0xFFFD);
            if (ill) ++*ill;
            ++i;
            continue;
        }
        char32_t cp = at(0) & kLeadBits[length];
        for (int k = 1; k < length; ++k) {
            cp = cp * 64 + (at(k) & 0x3F);
            if (inside) inside->push_back(i + static_cast<size_t>(k));
        }
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

// UTF-16: a high surrogate followed by a low one is one code point; any other surrogate
// stays as its own value, so that a caller sees it. inside gets the places between the
// halves of a pair.
CodePoints DecodeUtf16(std::u16string_view s, std::vector<size_t>* inside = nullptr) {
    CodePoints out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            out.push_back(0x10000 + (c - 0xD800) * 0x400 + (s[i + 1] - 0xDC00));
            if (inside) inside->push_back(i + 1);
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Windows-1252: bytes 0x80-0x9F as the code page assigns them; the five it leaves free
// stand for the C1 controls of the same number. Every other byte is its own code point.
constexpr char16_t kWindows1252High[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};
char16_t Windows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte};
}

// The byte that holds each code unit in Windows-1252, "?" where none does.
struct Held {
    char byteFor[0x10000];
    Held() {
        for (char& b : byteFor) b = '?';
        for (int b = 0; b < 256; ++b) byteFor[Windows1252(static_cast<unsigned char>(b))] = char(b);
    }
};
const Held kHeld;

// A double-byte code page of the fuzzer's choosing, and its decoding: a lead byte and the
// byte after it are one character; a lead byte with nothing after it is U+FFFD.
std::u16string DecodeDoubleByte(std::string_view s, unsigned char leadFrom) {
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < leadFrom) {
            out += char16_t{b};
        } else if (i + 1 < s.size()) {
            out += static_cast<char16_t>(b << 8 | static_cast<unsigned char>(s[++i]));
        } else {
            out += u'\uFFFD';
        }
    }
    return out;
}

// Converts a text in pieces of at most limit units cut where pieceEnd allows, joining the
// results; checks that the pieces cover the text and keep to the limit.
template <class Out, class View, class PieceEnd, class Convert>
Out InPieces(View text, size_t limit, PieceEnd pieceEnd, Convert convert) {
    Out out;
    size_t covered = 0;
    vcl::ForEachPiece(
        text.size(), limit, [&](size_t b, size_t e) { return pieceEnd(text, b, e); },
        [&](size_t begin, size_t end) {
            FUZZ_CHECK(begin == covered && end > begin && end - begin <= limit,
                       std::to_string(begin) + ".." + std::to_string(end));
            covered = end;
            out += convert(text.substr(begin, end - begin));
        });
    FUZZ_CHECK(covered == text.size(), "pieces do not cover the text");
    return out;
}

// A scalar value's UTF-8 and UTF-16, by the ranges of each length and plain arithmetic.
void EncodeUtf8(std::string& out, char32_t c) {
    const auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 + c / 64);
        put(0x80 + c % 64);
    } else if (c < 0x10000) {
        put(0xE0 + c / 4096);
        put(0x80 + c / 64 % 64);
        put(0x80 + c % 64);
    } else {
        put(0xF0 + c / 262144);
        put(0x80 + c / 4096 % 64);
        put(0x80 + c / 64 % 64);
        put(0x80 + c % 64);
    }
}
void EncodeUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        out += static_cast<char16_t>(0xD800 + (c - 0x10000) / 1024);
        out += static_cast<char16_t>(0xDC00 + (c - 0x10000) % 1024);
    }
}

// Every scalar value, both ways, whole and in pieces of an odd size (so that the cuts
// fall inside characters of every length and between the halves of every kind of pair);
// every surrogate written as UTF-8; every unpaired surrogate in UTF-16.
void CheckTheWholeCodeSpace() {
    std::string utf8;
    std::u16string utf16;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;
        EncodeUtf8(utf8, c);
        EncodeUtf16(utf16, c);
    }
    FUZZ_CHECK(vcl::Utf8ToUtf16(utf8) == utf16, "a scalar value decoded wrongly");
    FUZZ_CHECK(vcl::Utf16ToUtf8(utf16) == utf8, "a scalar value encoded wrongly");
    constexpr size_t kOddPiece = 1021;
    FUZZ_CHECK(
        InPieces<std::string>(std::u16string_view(utf16), kOddPiece, vcl::Utf16PieceEnd,
                              [](std::u16string_view p) { return vcl::Utf16ToUtf8(p); }) == utf8,
        "a surrogate pair split between pieces");
    FUZZ_CHECK(
        InPieces<std::u16string>(std::string_view(utf8), kOddPiece, vcl::Utf8PieceEnd,
                                 [](std::string_view p) { return vcl::Utf8ToUtf16(p); }) == utf16,
        "a UTF-8 sequence split between pieces");

    std::string encodedSurrogates;
    std::u16string unpaired;
    std::string unpairedUtf8;
    for (char32_t c = 0xD800; c < 0xE000; ++c) {
        encodedSurrogates += static_cast<char>(0xE0 + c / 4096);
        encodedSurrogates += static_cast<char>(0x80 + c / 64 % 64);
        encodedSurrogates += static_cast<char>(0x80 + c % 64);
        unpaired += static_cast<char16_t>(c);
        unpaired += u'.';
        unpairedUtf8 += "\xEF\xBF\xBD.";
    }
    FUZZ_CHECK(
        vcl::Utf8ToUtf16(encodedSurrogates) == std::u16string(encodedSurrogates.size(), u'\uFFFD'),
        "a surrogate written as UTF-8 decoded");
    FUZZ_CHECK(vcl::Utf16ToUtf8(unpaired) == unpairedUtf8, "an unpaired surrogate encoded");
}

// A place inside one of the text's characters, of the fuzzer's choosing, or anywhere when
// it has none.
size_t CutInside(const std::vector<size_t>& inside, size_t size, std::uint16_t pick) {
    return inside.empty() ? pick % (size + 1) : inside[pick % inside.size()];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const bool codeSpaceChecked = (CheckTheWholeCodeSpace(), true);
    (void)codeSpaceChecked;
    FuzzedDataProvider in(data, size);
    const size_t limit = in.ConsumeIntegralInRange<size_t>(4, 16);
    const auto leadFrom = in.ConsumeIntegralInRange<unsigned char>(0x81, 0xFE);
    const auto pick = in.ConsumeIntegral<std::uint16_t>();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    std::u16string wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    }

    // UTF-8 to UTF-16: the code points of the reference, and no unpaired surrogate.
    const std::u16string fromUtf8 = vcl::Utf8ToUtf16(bytes);
    std::vector<size_t> insideUtf8;
    FUZZ_CHECK(DecodeUtf16(fromUtf8) == DecodeUtf8(bytes, nullptr, &insideUtf8),
               "UTF-8 decoded wrongly");

    // A view that ends inside a character: what lies past it is not read.
    const size_t cut8 = CutInside(insideUtf8, bytes.size(), pick);
    const CodePoints upToCut8 = DecodeUtf8(bytes.substr(0, cut8));
    FUZZ_CHECK(DecodeUtf16(vcl::Utf8ToUtf16(std::string_view(bytes).substr(0, cut8))) == upToCut8,
               "read past the view's end at " + std::to_string(cut8));
    const std::unique_ptr<char[]> exact8(new char[cut8]);
    bytes.copy(exact8.get(), cut8);
    FUZZ_CHECK(DecodeUtf16(vcl::Utf8ToUtf16(std::string_view(exact8.get(), cut8))) == upToCut8,
               "a copy of the view decoded otherwise");

    // UTF-16 to UTF-8: well-formed, with the code points of the reference.
    const auto replaced = [](CodePoints points) {
        for (char32_t& c : points) {
            if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        }
        return points;
    };
    std::vector<size_t> insideUtf16;
    const CodePoints expected = replaced(DecodeUtf16(wide, &insideUtf16));
    const std::string utf8 = vcl::Utf16ToUtf8(wide);
    size_t ill = 0;
    FUZZ_CHECK(DecodeUtf8(utf8, &ill) == expected, "UTF-16 encoded wrongly");
    FUZZ_CHECK(ill == 0, "result is no UTF-8");

    // A view that ends between the halves of a pair: the low half is not the view's.
    const size_t cut16 = CutInside(insideUtf16, wide.size(), pick);
    const CodePoints upToCut16 = replaced(DecodeUtf16(wide.substr(0, cut16)));
    FUZZ_CHECK(
        DecodeUtf8(vcl::Utf16ToUtf8(std::u16string_view(wide).substr(0, cut16))) == upToCut16,
        "read past the view's end at " + std::to_string(cut16));
    const std::unique_ptr<char16_t[]> exact16(new char16_t[cut16]);
    wide.copy(exact16.get(), cut16);
    FUZZ_CHECK(DecodeUtf8(vcl::Utf16ToUtf8(std::u16string_view(exact16.get(), cut16))) == upToCut16,
               "a copy of the view encoded otherwise");

    // The ANSI code page, both ways.
    const std::u16string fromAnsi = vcl::AnsiToUnicode(bytes);
    FUZZ_CHECK(fromAnsi.size() == bytes.size(), "one character per byte");
    for (size_t i = 0; i < bytes.size(); ++i) {
        FUZZ_CHECK(fromAnsi[i] == Windows1252(static_cast<unsigned char>(bytes[i])),
                   "byte " + std::to_string(static_cast<unsigned char>(bytes[i])));
    }
    const std::string ansi = vcl::UnicodeToAnsi(wide);
    FUZZ_CHECK(ansi.size() == wide.size(), "one byte per character");
    for (size_t i = 0; i < wide.size(); ++i) {
        FUZZ_CHECK(ansi[i] == kHeld.byteFor[wide[i]], "character " + std::to_string(wide[i]));
    }

    // In pieces, as the system's conversions of long texts take them.
    const std::string_view bytesView(bytes);
    const std::u16string_view wideView(wide);
    FUZZ_CHECK(
        InPieces<std::string>(wideView, limit, vcl::Utf16PieceEnd,
                              [](std::u16string_view p) { return vcl::Utf16ToUtf8(p); }) == utf8,
        "a surrogate pair split between pieces");
    FUZZ_CHECK(InPieces<std::u16string>(bytesView, limit, vcl::Utf8PieceEnd,
                                        [](std::string_view p) { return vcl::Utf8ToUtf16(p); }) ==
                   fromUtf8,
               "a UTF-8 sequence split between pieces");
    const auto isLead = [leadFrom](unsigned char b) { return b >= leadFrom; };
    FUZZ_CHECK(InPieces<std::u16string>(
                   bytesView, limit,
                   [&](std::string_view t, size_t b, size_t e) {
                       return vcl::DoubleBytePieceEnd(t, b, e, isLead);
                   },
                   [leadFrom](std::string_view p) { return DecodeDoubleByte(p, leadFrom); }) ==
                   DecodeDoubleByte(bytes, leadFrom),
               "a double-byte character split between pieces");
    return 0;
}
