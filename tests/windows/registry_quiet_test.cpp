// The registry wrapper and the lister's key scan where nothing else runs: a read that
// races a writer thread in a tight loop, keys at the registry's limits (huge values, the
// longest names, names outside the ANSI code page), and full scans that read the real scan
// roots whole, or write keys below them. A binary of its own, on the quiet server.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lister/scan_root.h"
#include "registry_fixture.h"
#include "tests/shared/odd_keys.h"
#include "vcl/classes.h"
#include "vcl/win32/registry.h"
#include "vcl/win32/registry_test_hooks.h"

namespace {

using regtest::ClassesRegistry;
using regtest::kBefore;
using regtest::KeyTree;
using regtest::kNotAString;
using regtest::Letters;
using regtest::Line;
using regtest::Scan;
using regtest::ScanResult;
using regtest::SetWide;

TEST(TRegistry, ReadStringWhileTheValueChangesSize) {
    KeyTree tree;
    const std::string shortText = "short";
    const std::string longText = Letters(5000);
    tree.SetString("Changing", "", shortText);
    HKEY writer = tree.Create("Changing");

    // Another thread keeps swapping the value between a short and a long text, so some
    // reads find it grown or shrunk between the size query and the read. Every read must
    // still give one of the two texts whole.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        for (int i = 0; !stop; ++i) {
            const std::string& text = i % 2 == 0 ? longText : shortText;
            RegSetValueExA(writer, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
        }
    });

    ClassesRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Path("Changing")));
    int longReads = 0;
    int shortReads = 0;
    // At least 3,000 reads, and on until both texts were seen: on a busy machine the writer
    // thread may start only after the first few thousand reads.
    for (int i = 0; i < 3000 || ((longReads == 0 || shortReads == 0) && i < 300000); ++i) {
        const std::string text = registry.ReadString("");
        if (text == longText) {
            ++longReads;
        } else if (text == shortText) {
            ++shortReads;
        } else {
            ADD_FAILURE() << "read " << text.size() << " characters: " << text.substr(0, 40);
            break;
        }
    }
    stop = true;
    swapper.join();
    // Both texts were seen, so the reads really raced the writer.
    EXPECT_GT(longReads, 0);
    EXPECT_GT(shortReads, 0);
}

TEST(ScanRootFaults, KeysAtTheRegistrysLimits) {
    ASSERT_EQ(GetACP(), 1252u) << "the names and values below are chosen for Windows-1252";
    const std::string mebibyte = Letters(1 << 20);
    // The longest name a key may have: a GUID followed by more characters. Below a root
    // whose path is longer than "CLSID", as most of the lister's roots are.
    const std::string guid = "{30000000-0000-4000-8000-000000000000}";
    const std::string longest = guid + std::string(255 - guid.size(), 'x');
    // In the ANSI code page (1252) and outside it.
    const std::string western = "{40000000-0000-4000-8000-0000000000\xe9}";
    const std::wstring cjkName = L"{50000000-0000-4000-8000-00000000\u4e2d\u6587}";

    KeyTree tree;
    const std::string root = "Scan\\Root\\With\\A\\Longer\\Path";
    tree.SetString(root + "\\" + kBefore, "", mebibyte);
    tree.SetValue(root + "\\{10000000-0000-4000-8000-000000000000}", "", REG_BINARY,
                  std::string(1 << 20, '\x02'));
    tree.SetString(root + "\\{20000000-0000-4000-8000-000000000000}", "", mebibyte, REG_EXPAND_SZ);
    tree.SetString(root + "\\" + longest, "", "longest name");
    tree.SetString(root + "\\" + western, "", "caf\xe9");
    SetWide(tree.Create(root), cjkName, L"\u4e2d\u6587 name");
    SetWide(tree.Create(root), L"{60000000-0000-4000-8000-000000000000}",
            L"Gr\u00fc\u00dfe \u4e2d\u6587");
    // A name outside the code page and one that is its listed form: both are listed alike,
    // and each line shows its own key's value.
    tree.SetString(root + "\\{70000000-0000-4000-8000-00000000000?}", "", "question mark");
    SetWide(tree.Create(root), L"{70000000-0000-4000-8000-00000000000\u4e2d}", L"CJK");
    tree.SetString(root + "\\{80000000-0000-4000-8000-000000000000}", "", "last");
    // The path the scan opens for the longest name, after its leading backslash.
    ASSERT_GT(tree.Path(root).size() + 1 + longest.size(), size_t{MAX_PATH});

    const ScanResult result = Scan(tree.Path(root));
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{
                  Line(kBefore, mebibyte.substr(0, 100) + "..."),
                  Line("{10000000-0000-4000-8000-000000000000}", kNotAString),
                  Line("{20000000-0000-4000-8000-000000000000}", mebibyte.substr(0, 100) + "..."),
                  Line(longest, "longest name"),
                  Line(western, "caf\xe9"),
                  // Spelled "??", which no key is named; opened by its own name. The
                  // value's characters outside the code page come through as "?".
                  Line("{50000000-0000-4000-8000-00000000?\?}", "?? name"),
                  // The value's characters outside the code page come through as "?".
                  Line("{60000000-0000-4000-8000-000000000000}",
                       "Gr\xfc\xdf"
                       "e ??"),
                  Line("{70000000-0000-4000-8000-00000000000?}", "question mark"),
                  Line("{70000000-0000-4000-8000-00000000000?}", "CJK"),
                  Line("{80000000-0000-4000-8000-000000000000}", "last"),
              }));
    EXPECT_FALSE(result.keyLeftOpen);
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

}  // namespace
