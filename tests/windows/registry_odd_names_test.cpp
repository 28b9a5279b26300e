// The key scan on real scan roots of the prefix that hold keys with odd names and values:
// a NUL inside a name (made through the native API, as hiding tools make them), a CR or LF
// inside a name, CR LF inside a default value, names that Windows-1252 cannot spell. Each
// gives one line, in the registry's order, with the name as spelled and its own value;
// every other line stays as it was without them.
//
// It writes below the lister's scan roots, so it takes their lock (see CMakeLists.txt).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/scan_root.h"
#include "registry_fixture.h"
#include "tests/shared/odd_keys.h"
#include "vcl/classes.h"
#include "vcl/win32/registry.h"

namespace {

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

TEST(OddKeyScan, EachOddKeyIsOneLineAndTheOtherLinesStay) {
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

}  // namespace
