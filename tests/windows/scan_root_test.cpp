// The lister's key scan (lister/scan_root.h) against real keys of the test prefix: the text
// of each kind of value, the names it keeps and opens, and what a root that adds nothing or
// a key that cannot be opened leaves; and, in Windows-1252, names and values outside the
// code page, written through the wide API. The full scans of the real roots are in
// registry_quiet_test.cpp, the scan in code page 932 in scan_root_cp932_test.cpp.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/scan_root.h"
#include "registry_fixture.h"
#include "vcl/classes.h"
#include "vcl/win32/registry.h"

namespace {

using regtest::ClassesRegistry;
using regtest::Dword;
using regtest::Items;
using regtest::Key;
using regtest::KeyTree;
using regtest::kGuid;
using regtest::kWideGuid;
using regtest::Letters;
using regtest::Lines;
using regtest::Scan;
using regtest::ScanKeys;
using regtest::ScanResult;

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

// Names and values outside the code page.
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

}  // namespace
