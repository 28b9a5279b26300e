// The conversions of vcl/unicode.h: UTF-8 and UTF-16, and the ANSI code page.
#include "vcl/unicode.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Unicode, ConvertsBetweenUtf8AndUtf16AndMarksBrokenInput) {
    const std::u16string wide = u"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(vcl::Utf8ToUtf16(vcl::Utf16ToUtf8(wide)), wide);
    EXPECT_EQ(vcl::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");            // unpaired surrogate
    EXPECT_EQ(vcl::Utf8ToUtf16("\xC3"), u"\uFFFD");                      // cut sequence
    EXPECT_EQ(vcl::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong form
    EXPECT_EQ(vcl::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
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
}

}  // namespace
