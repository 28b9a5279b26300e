// The registry lister started for real on scan roots that hold keys with odd names and
// values: a NUL inside a name (made through the native API, as hiding tools make them), a CR
// or LF inside a name, CR LF inside a default value, names that Windows-1252 cannot spell
// (one of them spelled as another key is named). The box must hold every other line, in
// the registry's order, exactly as without them, and each odd key's line as one line of the
// box, with its own value and a visible stand-in for each NUL, CR and LF.
//
// Each test prints how many lines the box held with and without the odd keys.
//
// Like the other tests of the lister, these hold the lock of the scan roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tests/shared/odd_keys.h"
#include "tools/driver/driver.h"

namespace e2e {
namespace {

using namespace std::string_literals;

// What the box shows in place of the characters that would end or break a line.
std::wstring WithStandIns(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'\0') c = L'\u2400';
        if (c == L'\r') c = L'\u240D';
        if (c == L'\n') c = L'\u240A';
    }
    return text;
}

// The line of a key of the odd key sets, as the box shows it: the name as the code page
// spells it, the key's own value.
std::wstring ShownLine(const regtest::FixtureKey& fixture) {
    return L"RFCRND " + WithStandIns(fixture.Spelled()) + L" " +
           WithStandIns(fixture.value.value_or(L""));
}

// The lines of the box in one run of the lister, which must go well.
std::vector<std::wstring> ListedLines() {
    BrakkonListing listing = ListingOfOneRun();
    EXPECT_EQ(listing.failure, "");
    return std::move(listing.lines);
}

void PrintCounts(const char* what, size_t without, size_t with) {
    std::printf("brakkon's box: %zu lines without %s, %zu with\n", without, what, with);
    std::fflush(stdout);
}

void ExpectSameLines(const std::vector<std::wstring>& shown,
                     const std::vector<std::wstring>& expected) {
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_EQ(WideToUtf8(shown[i]), WideToUtf8(expected[i])) << "line " << i + 1;
    }
}

// The case of a fresh prefix with one key added below CLSID through the native API.
TEST(Brakkon, KeyNamedWithANulBelowClsidLeavesEveryLine) {
    const std::vector<std::wstring> without = ListedLines();
    ASSERT_GT(without.size(), 500u) << "the prefix registers hundreds of GUID keys";

    HKEY clsid = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID", 0, KEY_ALL_ACCESS, &clsid),
        ERROR_SUCCESS);
    const std::wstring name = L"{00000000-0000-4000-8000-000000000001}\0hidden"s;
    std::vector<std::wstring> with;
    {
        const regtest::CountedKey hidden(clsid, name);
        with = ListedLines();
    }
    RegCloseKey(clsid);
    PrintCounts("the NUL-named key", without.size(), with.size());

    // Its line, once, and with it taken out the list is the one without it.
    const std::wstring line = L"RFCRND " + WithStandIns(name) + L" ";
    std::vector<std::wstring> others = with;
    const auto found = std::find(others.begin(), others.end(), line);
    ASSERT_NE(found, others.end()) << "no line for the key";
    others.erase(found);
    ExpectSameLines(others, without);
}

TEST(Brakkon, KeysWithOddNamesAndValuesGiveOneLineEach) {
    ASSERT_EQ(GetACP(), 1252u) << "the names are spelled as Windows-1252 spells them";
    // The keys before and after each odd one are ordinary, and listed without the odd ones
    // first; two scan roots with real registrations around them.
    regtest::OddKeys clsid(L"CLSID", 0);
    regtest::OddKeys interfaces(L"Interface", 1);
    const std::vector<std::wstring> without = ListedLines();
    ASSERT_GT(without.size(), 500u) << "the prefix registers hundreds of GUID keys";

    clsid.MakeOddKeys();
    interfaces.MakeOddKeys();
    const std::vector<std::wstring> with = ListedLines();
    PrintCounts("the odd keys", without.size(), with.size());

    ExpectSameLines(with, regtest::WithOddKeyLines(without, {0, 1}, ShownLine));
}

}  // namespace
}  // namespace e2e
