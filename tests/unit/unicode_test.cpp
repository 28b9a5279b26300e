// The conversions of vcl/unicode.h: UTF-8 and UTF-16, the ANSI code page, the conversion of
// long texts in pieces, and where a cut of ANSI text may end.
#include "vcl/unicode.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Unicode, ConvertsBetweenUtf8AndUtf16AndMarksBrokenInput) {
    const std::u16string wide = u"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(vcl::Utf8ToUtf16(vcl::Utf16ToUtf8(wide)), wide);
    EXPECT_EQ(vcl::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");            // unpaired surrogate
    EXPECT_EQ(vcl::Utf8ToUtf16("\xC3"), u"\uFFFD");                      // cut sequence
    EXPECT_EQ(vcl::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong form
    EXPECT_EQ(vcl::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
}

// Past U+10FFFF there is no character: a lead byte that would reach there never becomes a
// pair of surrogates (U+110000 would become the low surrogate U+DC00 followed by U+DC00).
TEST(Unicode, Utf8BeyondTheLastCharacterIsReplaced) {
    const struct {
        const char* utf8;
        std::u16string expected;
    } cases[] = {
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},  // the last character, for contrast
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF7\xBF\xBF\xBFx", u"\uFFFD\uFFFD\uFFFD\uFFFDx"},
    };
    for (const auto& c : cases) EXPECT_EQ(vcl::Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
}

TEST(Unicode, Utf16UnpairedSurrogatesAtEitherEnd) {
    const std::u16string lowFirst = {0xDC00, u'a'};
    EXPECT_EQ(vcl::Utf16ToUtf8(lowFirst), "\xEF\xBF\xBD" + std::string("a"));
    EXPECT_EQ(vcl::Utf16ToUtf8(u"a\xDBFF"), "a\xEF\xBF\xBD");  // a high one last
    // The partner that lies just past the view's end is not the view's.
    const std::u16string pair = u"a\U0001F600";
    EXPECT_EQ(vcl::Utf16ToUtf8(std::u16string_view(pair).substr(0, 2)), "a\xEF\xBF\xBD");
}

// The edges of each encoding's lengths, the surrogates' neighbours and the last character:
// the same character both ways.
TEST(Unicode, CharactersAtTheEdgesOfTheCodeSpaceConvertBothWays) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"U+007F", "\x7F", u"\x7F"},
        {"U+0080", "\xC2\x80", u"\x80"},
        {"U+07FF", "\xDF\xBF", u"\u07FF"},
        {"U+0800", "\xE0\xA0\x80", u"\u0800"},
        {"U+D7FF", "\xED\x9F\xBF", u"\uD7FF"},
        {"U+E000", "\xEE\x80\x80", u"\uE000"},
        {"U+FFFF", "\xEF\xBF\xBF", u"\uFFFF"},
        {"U+10000", "\xF0\x90\x80\x80", u"\U00010000"},
        {"U+103FF", "\xF0\x90\x8F\xBF", u"\U000103FF"},
        {"U+10FC00", "\xF4\x8F\xB0\x80", u"\U0010FC00"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vcl::Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(vcl::Utf16ToUtf8(c.utf16), c.utf8);
        // Between other characters, so that a wrong length shows in what follows.
        EXPECT_EQ(vcl::Utf8ToUtf16("<" + c.utf8 + ">"), u"<" + c.utf16 + u">");
        EXPECT_EQ(vcl::Utf16ToUtf8(u"<" + c.utf16 + u">"), "<" + c.utf8 + ">");
    }
}

// A surrogate written as UTF-8 (ED A0 80 to ED BF BF) is no character: each of its bytes
// becomes U+FFFD, and the characters around it stay.
TEST(Unicode, Utf8EncodedSurrogatesAreReplaced) {
    for (const char* surrogate : {"\xED\xA0\x80", "\xED\xAD\xBF", "\xED\xAE\x80", "\xED\xAF\xBF",
                                  "\xED\xB0\x80", "\xED\xBF\xBF"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(surrogate)));
        EXPECT_EQ(vcl::Utf8ToUtf16(std::string("a") + surrogate + "b"), u"a\uFFFD\uFFFD\uFFFDb");
    }
    // An encoded pair is two of them, not the character that the pair would stand for.
    EXPECT_EQ(vcl::Utf8ToUtf16("\xED\xA0\x80\xED\xB0\x80"), std::u16string(6, u'\uFFFD'));
}

// A view that ends inside a character is converted as far as its end and no further: the
// bytes or the low surrogate just past it, which would complete the character, are not
// the view's.
TEST(Unicode, AViewThatEndsInsideACharacterIsNotReadPast) {
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    const struct {
        size_t length;
        std::u16string expected;
    } utf8Cases[] = {
        {2, u"a\uFFFD"},
        {4, u"a\u00E9\uFFFD"},
        {5, u"a\u00E9\uFFFD\uFFFD"},
        {7, u"a\u00E9\u20AC\uFFFD"},
        {8, u"a\u00E9\u20AC\uFFFD\uFFFD"},
        {9, u"a\u00E9\u20AC\uFFFD\uFFFD\uFFFD"},
        {13, u"a\u00E9\u20AC\U0001F600\uFFFD\uFFFD\uFFFD"},
        {14, u"a\u00E9\u20AC\U0001F600\U0010FFFF"},
    };
    for (const auto& c : utf8Cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(vcl::Utf8ToUtf16(std::string_view(utf8).substr(0, c.length)), c.expected);
    }
    const std::u16string utf16 = u"a\U00010000\U0010FFFF";
    const struct {
        size_t length;
        std::string expected;
    } utf16Cases[] = {
        {2, "a\xEF\xBF\xBD"},
        {4, "a\xF0\x90\x80\x80\xEF\xBF\xBD"},
    };
    for (const auto& c : utf16Cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(vcl::Utf16ToUtf8(std::u16string_view(utf16).substr(0, c.length)), c.expected);
    }
}

// Windows-1252: the portable table, and the code page that Wine gives the tests.
TEST(Unicode, AnsiIsWindows1252) {
#ifdef _WIN32
    ASSERT_EQ(GetACP(), 1252u) << "Windows-1252 is the code page of the other servers";
#endif
    EXPECT_EQ(vcl::AnsiToUnicode("\x80\x9f\xe9\x81"), u"\u20ac\u0178\u00e9\u0081");
    EXPECT_EQ(vcl::UnicodeToAnsi(u"\u20ac\u00e9\u4e2d"), "\x80\xe9?");
    // Nor a look-alike: the system's own conversion would make these "2", "A" and "-".
    EXPECT_EQ(vcl::UnicodeToAnsi(u"\uff12\u0100\u2010"), "???");
    // Of the C1 controls, only the five bytes that Windows-1252 leaves unassigned hold one.
    for (char16_t c = 0x80; c < 0xA0; ++c) {
        const bool own = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        EXPECT_EQ(vcl::UnicodeToAnsi(std::u16string(1, c)), own ? std::string(1, char(c)) : "?")
            << std::hex << int(c);
    }
}

// Converted piece by piece, a text comes out as converted whole.
TEST(AnsiToUnicodeInPieces, GivesTheWholeConversionBothWays) {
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

TEST(AnsiCutEnd, InASingleByteCodePage) {
#ifdef _WIN32
    ASSERT_EQ(GetACP(), 1252u) << "Windows-1252 is the code page of the other servers";
#endif
    // Every byte is a character: the cut ends at the limit, or at the text's end.
    EXPECT_EQ(vcl::AnsiCutEnd("abc\xe9", 3), 3u);
    EXPECT_EQ(vcl::AnsiCutEnd("abc\xe9", 4), 4u);
    EXPECT_EQ(vcl::AnsiCutEnd("abc\xe9", 10), 4u);
    EXPECT_EQ(vcl::AnsiCutEnd("", 100), 0u);
}

}  // namespace
