// The key scan where UTF-8 is the ANSI code page, as a program's manifest (this binary's) or
// the system's worldwide UTF-8 option makes it: every name and value is spelled exactly, in
// any script, and the cut of a long value never ends inside a character.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry_fixture.h"
#include "tools/driver/code_page_text.h"

namespace {

using regtest::KeyTree;
using regtest::Scan;
using regtest::ScanResult;
using regtest::SetWide;

// UTF-8 bytes by the system's own conversion, as the scan must give them.
std::string Utf8(const std::wstring& text) { return e2e::ToCodePage(CP_UTF8, text); }

const std::wstring kGuid = L"{00000000-0000-4000-8000-0000000000";

// One key, in the registry's order (sorted without regard to case, by UTF-16 unit): its
// name, its value, and the value as its line must show it.
struct Key {
    std::wstring name;
    std::wstring value;
    std::wstring shown;
};

TEST(CodePageUtf8, EveryNameAndValueIsSpelledExactlyAndTheCutSplitsNoCharacter) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "the manifest asks for UTF-8";
    const std::wstring a96(96, L'a');
    const std::wstring a97(97, L'a');
    const std::wstring a98(98, L'a');
    const std::wstring a99(99, L'a');
    const std::vector<Key> keys = {
        // Scripts that no single-byte or double-byte code page holds together.
        {kGuid + L"A0}\u0416\u0451\u043b\u0442\u044b\u0439",
         L"\u041f\u0440\u0438\u0432\u0435\u0442", L"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {kGuid + L"A1}\u4e2d\u6587", L"\u65e5\u672c\u8a9e\u306e\u5024",
         L"\u65e5\u672c\u8a9e\u306e\u5024"},
        {kGuid + L"A2}\ud55c\uad6d\uc5b4", L"\ud55c\uae00 caf\u00e9", L"\ud55c\uae00 caf\u00e9"},
        // Outside the BMP: a surrogate pair, four bytes.
        {kGuid + L"A3}\U0001F600", L"\U00020BB7 \U0001F600", L"\U00020BB7 \U0001F600"},
        // The 100-byte cut: where it ends inside a character, the cut ends before it.
        {kGuid + L"B0}", a99 + L"\u00e9 two bytes", a99 + L"..."},
        {kGuid + L"B1}", a98 + L"\u4e2d three bytes, two in", a98 + L"..."},
        {kGuid + L"B2}", a99 + L"\u4e2d three bytes, one in", a99 + L"..."},
        {kGuid + L"B3}", a97 + L"\U0001F600 four bytes, three in", a97 + L"..."},
        // Between two characters: 100 bytes whole.
        {kGuid + L"B4}", a98 + L"\u00e9\u4e2d", a98 + L"\u00e9..."},
        // Exactly 100 bytes: whole, and not cut.
        {kGuid + L"B5}", a96 + L"\U0001F600", a96 + L"\U0001F600"},
        // Beside each name, the key that Windows-1252 would spell it as: in UTF-8 the two
        // spellings differ.
        {kGuid + L"C0}?", L"question mark key", L"question mark key"},
        {kGuid + L"C0}\u0416", L"cyrillic key", L"cyrillic key"},
        {kGuid + L"C2}", L"plain digit key", L"plain digit key"},
        {kGuid + L"C\uFF12}", L"full-width digit key", L"full-width digit key"},
    };

    KeyTree tree;
    const std::string root = "Wow6432Node\\CLSID";
    for (const Key& key : keys) SetWide(tree.Create(root), key.name, key.value);
    const ScanResult result = Scan(tree.Path(root));
    EXPECT_FALSE(result.error) << Utf8(std::wstring(result.error->begin(), result.error->end()));
    EXPECT_FALSE(result.keyLeftOpen);

    std::vector<std::string> expected;
    for (const Key& key : keys) expected.push_back("RFCRND " + Utf8(key.name + L" " + key.shown));
    EXPECT_EQ(result.lines, expected);
}

}  // namespace
