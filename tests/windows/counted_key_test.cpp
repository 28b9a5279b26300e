// Opening a key by its counted name (vcl/win32/counted_key.h): the name's length goes to
// the system as a byte count in 16 bits, so a name past 32,767 characters must be refused
// before its count wraps round to name another key.
#include "vcl/win32/counted_key.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "registry_fixture.h"

namespace {

// The default value of an open key, to tell which key a handle is.
std::wstring DefaultValueOf(HKEY key) {
    wchar_t value[64] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS) {
        return L"(none)";
    }
    return value;
}

// At the limit the system is asked, and answers that no key can have such a name (a name's
// parts are at most 255 characters), not the refusal of the call; one character past it the name
// is refused, and so is one whose byte count would wrap round to its first character (a
// key that exists). A name that the count holds opens its own key.
TEST(OpenCountedKey, ANameLongerThan32767CharactersIsRefused) {
    regtest::KeyTree tree;
    tree.SetString("Parent", "", "parent");
    tree.SetString("Parent\\s", "", "s");
    const HKEY parent = tree.Create("Parent");
    const struct {
        const char* what;
        std::wstring name;
        LONG result;
        const wchar_t* opened;
    } cases[] = {
        {"a short name", L"s", ERROR_SUCCESS, L"s"},
        {"32,767 characters", L"s" + std::wstring(32766, L'x'), ERROR_INVALID_NAME, nullptr},
        {"32,768 characters (the count would be 0)", std::wstring(32768, L'x'),
         ERROR_INVALID_PARAMETER, nullptr},
        {"32,769 characters (the count would be 2)", L"s" + std::wstring(32768, L'x'),
         ERROR_INVALID_PARAMETER, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = reinterpret_cast<HKEY>(1);
        EXPECT_EQ(vcl::detail::OpenCountedKey(parent, c.name, KEY_READ, &key), c.result);
        if (c.opened) {
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(DefaultValueOf(key), c.opened);
        } else {
            EXPECT_EQ(key, nullptr);
        }
        if (key) RegCloseKey(key);
    }
}

}  // namespace
