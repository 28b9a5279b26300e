// The lister's key scan (lister/scan_root.h) against real keys of the test prefix: the text
// of each kind of value, the names it keeps and opens, what a root that adds nothing or a
// key that cannot be opened leaves, the rights a full scan asks for, and the real scan roots
// with keys of odd names and values added. The full scans write below (or read) the
// lister's scan roots whole, so they run on the quiet server (see CMakeLists.txt).
//
// In the ANSI code page the system runs in, on keys whose names and values are written
// through the wide API: each suite runs in one code page and says so first. The
// ScanRootInCodePage932 cases run on a Wine server started in a Japanese locale, the others
// in Windows-1252.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/scan_root.h"
#include "registry_fixture.h"
#include "tests/shared/odd_keys.h"
#include "vcl/classes.h"
#include "vcl/unicode.h"
#include "vcl/win32/registry.h"
#include "vcl/win32/registry_test_hooks.h"

namespace {

using regtest::ClassesRegistry;
using regtest::Dword;
using regtest::Items;
using regtest::KeyTree;
using regtest::Letters;
using regtest::Scan;
using regtest::ScanResult;
using regtest::SetWide;

TEST(ScanRoot, ValueTextForEachKindOfDefaultValue) {
    struct Case {
        const char* guid;
        DWORD type;  // REG_NONE: no default value at all
        std::string data;
        std::string shown;
    };
    const std::string hundred = Letters(100);
    const std::string hundredOne = Letters(101);
    // Names in the registry's order (sorted without regard to case), so that the expected
    // lines read top to bottom.
    const Case cases[] = {
        {"{00000000-0000-4000-8000-000000000000}", REG_SZ, std::string("Short text\0", 11),
         "Short text"},
        {"{10000000-0000-4000-8000-000000000000}", REG_SZ, hundred + '\0', hundred},
        {"{20000000-0000-4000-8000-000000000000}", REG_SZ, hundredOne + '\0', hundred + "..."},
        {"{30000000-0000-4000-8000-000000000000}", REG_SZ, std::string("before\0after\0", 13),
         "before"},
        {"{40000000-0000-4000-8000-000000000000}", REG_EXPAND_SZ,
         std::string("%SystemRoot%\\system32\\%NoSuchVariable%.dll\0", 43),
         "%SystemRoot%\\system32\\%NoSuchVariable%.dll"},
        {"{50000000-0000-4000-8000-000000000000}", REG_DWORD, Dword(42), "<Not a string!>"},
        {"{60000000-0000-4000-8000-000000000000}", REG_BINARY, "", ""},
        {"{70000000-0000-4000-8000-000000000000}", REG_BINARY, "\x01\x02\x03", "<Not a string!>"},
        {"{80000000-0000-4000-8000-000000000000}", REG_MULTI_SZ, std::string("one\0two\0\0", 9),
         "<Not a string!>"},
        {"{90000000-0000-4000-8000-000000000000}", REG_NONE, "", ""},
        {"{A0000000-0000-4000-8000-000000000000}", REG_SZ, "", ""},
        {"{B0000000-0000-4000-8000-000000000000}", REG_DWORD, "", ""},
        {"{C0000000-0000-4000-8000-000000000000}", REG_QWORD, Dword(1) + Dword(2),
         "<Not a string!>"},
        {"{D0000000-0000-4000-8000-000000000000}", REG_EXPAND_SZ, hundredOne + '\0',
         hundred + "..."},
        // Line breaks are characters as read; the cut counts them like any other.
        {"{E0000000-0000-4000-8000-000000000000}", REG_SZ, std::string("one\r\ntwo\nthree\r\0", 16),
         "one\r\ntwo\nthree\r"},
        {"{F0000000-0000-4000-8000-000000000000}", REG_SZ, Letters(99) + "\r\nx" + '\0',
         Letters(99) + "\r..."},
    };

    KeyTree tree;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        tree.Create(c.guid);
        // A named value beside the default one, which the scan must not pick up.
        tree.SetString(c.guid, "Other", "not the default value");
        if (c.type != REG_NONE) tree.SetValue(c.guid, "", c.type, c.data);
        expected.push_back(std::string("RFCRND ") + c.guid + " " + c.shown);
    }

    const regtest::ScanResult result = Scan(tree.Root());
    EXPECT_EQ(result.lines, expected);
    EXPECT_FALSE(result.keyLeftOpen);
}

TEST(ScanRoot, KeepsGuidNamesAndOpensEachUnderItsListedName) {
    KeyTree tree;
    // The bare and the braced key of one GUID hold different values, so the line shows
    // which key was opened. Tagged by the listed bare text, the line would read MSFT.
    tree.SetString("3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3", "", "bare key");
    tree.SetString("{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3}", "", "braced key");
    tree.SetString("3f2a8c417d0e4b6a9c125e7f80a1b2c3", "", "no dashes");
    tree.SetString("NotAGuid", "", "plain name");
    tree.SetString("{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}", "", "upper case");

    const regtest::ScanResult result = Scan(tree.Root(), nullptr, {"line from before"});
    EXPECT_EQ(result.lines, (std::vector<std::string>{
                                "line from before",
                                "RFCRND {3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3} bare key",
                                "RFCRND {3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3} braced key",
                                "RFCTIM {C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3} upper case",
                            }));
    // The name list holds every listed name, GUID or not, in the registry's order.
    EXPECT_EQ(result.names, (std::vector<std::string>{
                                "3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3",
                                "3f2a8c417d0e4b6a9c125e7f80a1b2c3",
                                "NotAGuid",
                                "{3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3}",
                                "{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}",
                            }));
}

TEST(ScanRoot, RootsThatAddNoLines) {
    KeyTree tree;
    tree.Create("Empty");
    tree.SetString("Locked\\{00000000-0000-4000-8000-000000000000}", "", "unreachable");
    tree.Allow("Locked", 0);
    tree.SetString("Deeper\\Level\\Roots\\{00000000-0000-4000-8000-000000000000}", "", "deep");

    struct Case {
        std::string root;
        std::vector<std::string> namesAfter;
    };
    const Case cases[] = {
        // Missing or unopenable: the list is left as it was.
        {tree.Path("Missing"), {"left over"}},
        {tree.Path("Empty\\Missing"), {"left over"}},
        {tree.Path("Locked"), {"left over"}},
        // Opened: the list is replaced, here by nothing.
        {tree.Path("Empty"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        ClassesRegistry registry;
        vcl::TStringList<char> names;
        names.Add("left over");
        vcl::TStringList<char> lines;
        ScanRoot(registry, names, c.root, lines);
        EXPECT_EQ(lines.Count(), 0);
        EXPECT_EQ(Items(names), c.namesAfter);
        EXPECT_EQ(registry.CurrentKey(), nullptr);

        // The same wrapper and list go on to the next root, as the lister's seven do.
        ScanRoot(registry, names, tree.Path("Deeper\\Level\\Roots"), lines);
        EXPECT_EQ(Items(lines),
                  (std::vector<std::string>{"RFCRND {00000000-0000-4000-8000-000000000000} deep"}));
    }
}

TEST(ScanRoot, SubkeyThatCannotBeOpenedIsMarked) {
    KeyTree tree;
    tree.SetString("{00000000-0000-4000-8000-000000000000}", "", "before");
    tree.SetString("{10000000-0000-4000-8000-000000000000}", "", "locked away");
    tree.Allow("{10000000-0000-4000-8000-000000000000}", 0);
    tree.SetString("{20000000-0000-4000-8000-000000000000}", "", "after");

    const regtest::ScanResult result = Scan(tree.Root());
    EXPECT_EQ(result.lines, (std::vector<std::string>{
                                "RFCRND {00000000-0000-4000-8000-000000000000} before",
                                "RFCRND {10000000-0000-4000-8000-000000000000} !!! <ERROR> !!!",
                                "RFCRND {20000000-0000-4000-8000-000000000000} after",
                            }));
    EXPECT_FALSE(result.keyLeftOpen);
}

TEST(ScanRoot, NameWithoutGuidEndsTheScanWithTheConversionError) {
    KeyTree tree;
    tree.SetString("{00000000-0000-4000-8000-000000000000}", "", "first");
    tree.SetString("{11111111-0000-4000-8000-000000000000}", "", "second");
    tree.SetString("{22222222-0000-x000-8000-000000000000}", "", "not a GUID");
    tree.SetString("{33333333-0000-4000-8000-000000000000}", "", "never reached");

    ClassesRegistry registry;
    vcl::TStringList<char> names;
    vcl::TStringList<char> lines;
    lines.Add("line from before");
    try {
        ScanRoot(registry, names, tree.Root(), lines);
        FAIL() << "the scan went past the bad name";
    } catch (const vcl::EConvertError& error) {
        EXPECT_EQ(error.Message(), u"'$x' is not a valid integer value");
    }

    EXPECT_EQ(Items(lines), (std::vector<std::string>{
                                "line from before",
                                "RFCRND {00000000-0000-4000-8000-000000000000} first",
                                "RFCRND {11111111-0000-4000-8000-000000000000} second",
                            }));
    // No key is left open, and the same wrapper goes on working.
    EXPECT_EQ(registry.CurrentKey(), nullptr);
    ASSERT_TRUE(
        registry.OpenKeyReadOnly("\\" + tree.Path("{33333333-0000-4000-8000-000000000000}")));
    EXPECT_EQ(registry.ReadString(""), "never reached");
}

// The real scan roots with keys of odd names and values added: a NUL inside a name (made
// through the native API, as hiding tools make them), a CR or LF inside a name, CR LF inside
// a default value, names that Windows-1252 cannot spell. Each gives one line, in the
// registry's order, with the name as spelled and its own value; every other line stays as
// it was without them.
std::string Ansi(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
    return out;
}

// The line as the scan forms it: every character of the name as spelled in the code page,
// and of the key's own value.
std::string RawLine(const regtest::FixtureKey& fixture) {
    return "RFCRND " + Ansi(fixture.Spelled()) + " " + Ansi(fixture.value.value_or(L""));
}

std::vector<std::string> ScanLines(const std::string& root) {
    const regtest::ScanResult result = regtest::Scan(root);
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(result.keyLeftOpen);
    return result.lines;
}

TEST(ScanRoot, EachOddKeyIsOneLineAndTheOtherLinesStay) {
    ASSERT_EQ(GetACP(), 1252u) << "the names are spelled as Windows-1252 spells them";
    for (const char* root : {"CLSID", "Interface"}) {
        SCOPED_TRACE(root);
        const std::string name = root;
        regtest::OddKeys keys(std::wstring(name.begin(), name.end()));
        const std::vector<std::string> without = ScanLines(root);
        // Real registrations of the prefix around the test's own keys.
        ASSERT_GT(without.size(), 100u);

        keys.MakeOddKeys();
        const std::vector<std::string> with = ScanLines(root);
        const std::vector<std::string> expected = regtest::WithOddKeyLines(
            without, {0}, [](const regtest::FixtureKey& fixture) { return RawLine(fixture); });
        ASSERT_EQ(with.size(), expected.size());
        for (size_t i = 0; i < with.size(); ++i) {
            ASSERT_EQ(with[i], expected[i]) << "line " << i + 1;
        }

        // Gone again, the listing is as before.
        keys.RemoveOddKeys();
        EXPECT_EQ(ScanLines(root), without);
    }
}

// The rights a full scan asks for: every open request of the wrapper over the seven
// roots, noted through its test hooks right before the request goes to the system.
struct OpenRequests : vcl::RegistryTestHooks {
    std::vector<REGSAM> masks;
    void BeforeOpen(HKEY, const std::u16string&, REGSAM access) override {
        masks.push_back(access);
    }
};

std::string Hex(REGSAM mask) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(mask));
    return text;
}

TEST(ScanRoot, EveryOpenOfAFullScanAsksForReadRightsOnly) {
    // Keys that grant less than full read access make the wrapper go down its list of
    // requests, so every request it can make is seen.
    KeyTree tree;
    tree.SetString("{00000000-0000-4000-8000-000000000000}", "", "readable");
    tree.SetString("{10000000-0000-4000-8000-000000000000}", "", "no notify");
    tree.Allow("{10000000-0000-4000-8000-000000000000}",
               READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS);
    tree.SetString("{20000000-0000-4000-8000-000000000000}", "", "query only");
    tree.Allow("{20000000-0000-4000-8000-000000000000}", KEY_QUERY_VALUE);
    tree.SetString("{30000000-0000-4000-8000-000000000000}", "", "locked");
    tree.Allow("{30000000-0000-4000-8000-000000000000}", 0);

    OpenRequests requests;
    vcl::TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    registry.SetTestHooks(&requests);
    vcl::TStringList<char> names;
    vcl::TStringList<char> lines;
    for (const char* root : kScanRoots) ScanRoot(registry, names, root, lines);
    const size_t realKeyLines = static_cast<size_t>(lines.Count());
    ScanRoot(registry, names, tree.Root(), lines);

    // The prefix registers hundreds of classes and interfaces, so the scan was real.
    EXPECT_GT(realKeyLines, 500u);
    EXPECT_EQ(lines[lines.Count() - 1],
              "RFCRND {30000000-0000-4000-8000-000000000000} !!! <ERROR> !!!");
    ASSERT_GT(requests.masks.size(), realKeyLines);

    // No right to change a key, its values, its subkeys or its security, and no request for
    // "whatever is allowed": reading rights only, in every request, the fallbacks included.
    const std::set<REGSAM> seen(requests.masks.begin(), requests.masks.end());
    constexpr REGSAM kChangingRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK |
                                       DELETE | WRITE_DAC | WRITE_OWNER | MAXIMUM_ALLOWED |
                                       GENERIC_WRITE | GENERIC_ALL | ACCESS_SYSTEM_SECURITY;
    for (const REGSAM mask : seen) {
        EXPECT_EQ(mask & kChangingRights, 0u) << Hex(mask);
        EXPECT_EQ(mask & ~KEY_READ, 0u) << Hex(mask) << " asks for more than reading";
    }
}

// Names and values outside the code page, and in a double-byte one.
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

TEST(ScanRootInCodePage1252, EachKeyShowsItsOwnValueWhateverItsNameHolds) {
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

TEST(ScanRootInCodePage1252, AFullWidthTagDigitIsNoHexadecimalDigit) {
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
