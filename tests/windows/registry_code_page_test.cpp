// The key scan in the ANSI code page the system runs in, on keys whose names and values are
// written through the wide API: names with characters that the code page lacks, some of
// them spelled as another key is named, and, in a double-byte code page, names and values
// of double-byte characters and a value cut near one. Each key's line shows its own value.
//
// Each suite runs in one code page and says so first: the CodePage932 cases run on a Wine
// server started in a Japanese locale (see CMakeLists.txt), the others in Windows-1252.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry_fixture.h"
#include "vcl/unicode.h"

namespace {

using regtest::KeyTree;
using regtest::Scan;
using regtest::ScanResult;
using regtest::SetWide;

// One key of a listing, in the registry's order (sorted without regard to case, by UTF-16
// unit): its exact name and value, and its line as the scan must give it.
struct Key {
    std::wstring name;
    std::wstring value;
    std::string line;
};

const std::string kGuid = "{00000000-0000-4000-8000-0000000000";
const std::wstring kWideGuid(kGuid.begin(), kGuid.end());

// Makes the keys in a tree of the test's own, several levels deep as the lister's last roots
// lie, and scans them.
ScanResult ScanKeys(const std::vector<Key>& keys) {
    KeyTree tree;
    const std::string root = "Wow6432Node\\DirectShow\\MediaObjects";
    for (const Key& key : keys) SetWide(tree.Create(root), key.name, key.value);
    return Scan(tree.Path(root));
}

std::vector<std::string> Lines(const std::vector<Key>& keys) {
    std::vector<std::string> lines;
    for (const Key& key : keys) lines.push_back(key.line);
    return lines;
}

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

TEST(CodePage1252, EachKeyShowsItsOwnValueWhateverItsNameHolds) {
    ASSERT_EQ(GetACP(), 1252u) << "the names are spelled as Windows-1252 spells them";
    const std::vector<Key> keys = {
        {kWideGuid + L"A0}", L"first", "RFCRND " + kGuid + "A0} first"},
        // A Cyrillic letter is spelled "?", the name of the key before it.
        {kWideGuid + L"B1}?", L"question mark key", "RFCRND " + kGuid + "B1}? question mark key"},
        {kWideGuid + L"B1}\u0416", L"cyrillic own value",
         "RFCRND " + kGuid + "B1}? cyrillic own value"},
        {kWideGuid + L"B2}", L"real B2 value", "RFCRND " + kGuid + "B2} real B2 value"},
        // No key is named as it is spelled.
        {kWideGuid + L"B3}\u0416", L"cyrillic alone", "RFCRND " + kGuid + "B3}? cyrillic alone"},
        // A surrogate pair: two units outside the code page.
        {kWideGuid + L"B4}\U0001F600", L"outside the BMP",
         "RFCRND " + kGuid + "B4}?? outside the BMP"},
        // A full-width 2, which the system's own conversion would spell as the real B2 key
        // is named: spelled "?", it cannot pass for that key.
        {kWideGuid + L"B\uFF12}", L"look-alike value", "RFCRND " + kGuid + "B?} look-alike value"},
        {kWideGuid + L"C0}", L"last", "RFCRND " + kGuid + "C0} last"},
    };
    const ScanResult result = ScanKeys(keys);
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(result.keyLeftOpen);
    EXPECT_EQ(result.lines, Lines(keys));
    // Two keys never give one line twice: the look-alike's and the "?" key's neighbours all
    // differ in their name or their own value.
    EXPECT_EQ(std::set<std::string>(result.lines.begin(), result.lines.end()).size(),
              result.lines.size());
}

TEST(CodePage1252, AFullWidthTagDigitIsNoHexadecimalDigit) {
    ASSERT_EQ(GetACP(), 1252u) << "the names are spelled as Windows-1252 spells them";
    // A full-width 4 as the version digit is spelled "?", so the name holds no GUID and ends
    // the scan there, as any such name does; spelled as a look-alike it would pass for one.
    const std::vector<Key> keys = {
        {L"{00000000-0000-4000-8000-000000000000}", L"first",
         "RFCRND {00000000-0000-4000-8000-000000000000} first"},
        {L"{10000000-0000-\uFF14000-8000-000000000000}", L"look-alike digit", ""},
        {L"{20000000-0000-4000-8000-000000000000}", L"never reached", ""},
    };
    const ScanResult result = ScanKeys(keys);
    EXPECT_EQ(result.error, u"'$?' is not a valid integer value");
    EXPECT_EQ(result.lines, std::vector<std::string>{keys[0].line});
    EXPECT_FALSE(result.keyLeftOpen);
}

// Code page 932 (Shift_JIS), as the bytes of the ANSI calls give it.
const std::string kNichi = "\x93\xfa";                             // 日
const std::string kNihongo = kNichi + "\x96\x7b" + "\x8c\xea";     // 日本語
const std::string kNoAtai = std::string("\x82\xcc") + "\x92\x6c";  // の値

TEST(CodePage932, DoubleByteNamesAndValuesAndTheCut) {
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
