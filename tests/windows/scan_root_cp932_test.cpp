// The lister's key scan (lister/scan_root.h) in the double-byte ANSI code page 932
// (Shift_JIS), on keys whose names and values are written through the wide API. In the
// binary code_page_932_test, whose Wine server takes the code page from its Japanese locale.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry_fixture.h"
#include "vcl/unicode.h"

namespace {

using regtest::Key;
using regtest::kGuid;
using regtest::kWideGuid;
using regtest::Lines;
using regtest::ScanKeys;
using regtest::ScanResult;

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Code page 932 (Shift_JIS), as the bytes of the ANSI calls give it.
const std::string kNichi = "\x93\xfa";                             // 日
const std::string kNihongo = kNichi + "\x96\x7b" + "\x8c\xea";     // 日本語
const std::string kNoAtai = std::string("\x82\xcc") + "\x92\x6c";  // の値

TEST(ScanRootInCodePage932, DoubleByteNamesAndValuesAndTheCut) {
    ASSERT_EQ(GetACP(), 932u) << "run on the server started in a Japanese locale";
    std::wstring eighty;
    for (int i = 0; i < 80; ++i) eighty += L"\u65e5";
    std::wstring fortyNine;
    for (int i = 0; i < 49; ++i) fortyNine += L"\u65e5";
    const std::vector<Key> keys = {
        {kWideGuid + L"A1}\u65e5\u672c\u8a9e", L"\u65e5\u672c\u8a9e\u306e\u5024",
         "RFCRND " + kGuid + "A1}" + kNihongo + " " + kNihongo + kNoAtai},
        // 1 + 160 bytes: the 100th byte leads a character, so the cut ends before it.
        {kWideGuid + L"A2}", L"a" + eighty,
         "RFCRND " + kGuid + "A2} a" + Repeat(kNichi, 49) + "..."},
        // 2 + 160 bytes: the 100th byte ends a character, so the cut takes 100 bytes.
        {kWideGuid + L"A3}", L"ab" + eighty,
         "RFCRND " + kGuid + "A3} ab" + Repeat(kNichi, 49) + "..."},
        // Exactly 100 bytes: whole.
        {kWideGuid + L"A4}", L"ab" + fortyNine, "RFCRND " + kGuid + "A4} ab" + Repeat(kNichi, 49)},
        // A Hangul syllable, which 932 lacks, is spelled "?", the name of the key before it.
        {kWideGuid + L"A5}?", L"question mark key", "RFCRND " + kGuid + "A5}? question mark key"},
        {kWideGuid + L"A5}\ud55c", L"hangul own value",
         "RFCRND " + kGuid + "A5}? hangul own value"},
        // An accented letter, which 932 lacks and the system's own conversion spells as the
        // plain letter, the name of the key before it.
        {kWideGuid + L"A6}e", L"plain letter key", "RFCRND " + kGuid + "A6}e plain letter key"},
        {kWideGuid + L"A6}\u00e9", L"accented own value",
         "RFCRND " + kGuid + "A6}? accented own value"},
    };
    const ScanResult result = ScanKeys(keys);
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(result.keyLeftOpen);
    ASSERT_EQ(result.lines, Lines(keys));
    // What the lister's box shows of the first line: the Japanese text as written.
    EXPECT_EQ(vcl::AnsiToUnicode(result.lines[0]),
              u"RFCRND {00000000-0000-4000-8000-0000000000A1}\u65e5\u672c\u8a9e "
              u"\u65e5\u672c\u8a9e\u306e\u5024");
}

}  // namespace
