// The rights the lister's scan asks for: every open request the registry wrapper makes
// while the scan runs over the lister's seven roots, noted through the wrapper's test hooks
// right before the request goes to the system.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/scan_root.h"
#include "registry_fixture.h"
#include "vcl/classes.h"
#include "vcl/win32/registry.h"
#include "vcl/win32/registry_test_hooks.h"

namespace {

using regtest::KeyTree;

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

TEST(ScanRights, EveryOpenOfAFullScanAsksForReadRightsOnly) {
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
