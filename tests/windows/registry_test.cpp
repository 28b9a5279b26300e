// The registry wrapper (vcl/win32/registry.h) against real keys of the test prefix.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry_fixture.h"
#include "tests/shared/odd_keys.h"
#include "vcl/classes.h"
#include "vcl/win32/registry.h"

namespace {

using regtest::Dword;
using regtest::Items;
using regtest::KeyTree;
using regtest::Letters;
using regtest::Scan;

using regtest::ClassesRegistry;
TEST(TRegistry, OpenKeyReadOnlyPathForms) {
    KeyTree tree;
    tree.SetString("A", "", "A");
    tree.SetString("A\\B", "", "A\\B");
    tree.SetString("B", "", "B");
    const std::string root = "\\" + tree.Root();

    struct Case {
        std::string before;  // opened first; empty for none
        std::string path;
        bool opens;
        std::string valueAfter;  // default value of the current key afterwards
    };
    const Case cases[] = {
        {"", root + "\\A", true, "A"},
        {"", root + "\\A\\", true, "A"},
        {"", root + "\\A\\B", true, "A\\B"},
        // Without a leading backslash, below the current key, or the root when none is open.
        {root + "\\A", "B", true, "A\\B"},
        {root + "\\A", "B\\", true, "A\\B"},
        {"", tree.Root() + "\\B", true, "B"},
        // A leading backslash starts at the root whatever key is current.
        {root + "\\A", root + "\\B", true, "B"},
        // Failures leave the current key as it was.
        {root + "\\A", "Missing", false, "A"},
        {root + "\\A", root + "\\Missing", false, "A"},
        {root + "\\A", "\\B", false, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("after '" + c.before + "' open '" + c.path + "'");
        ClassesRegistry registry;
        if (!c.before.empty()) {
            ASSERT_TRUE(registry.OpenKeyReadOnly(c.before));
        }
        const HKEY previous = registry.CurrentKey();

        EXPECT_EQ(registry.OpenKeyReadOnly(c.path), c.opens);
        if (!c.opens) {
            EXPECT_EQ(registry.CurrentKey(), previous);
        }
        ASSERT_NE(registry.CurrentKey(), nullptr);
        EXPECT_EQ(registry.ReadString(""), c.valueAfter);
    }
}

TEST(TRegistry, MissingKeyWithNoneOpenLeavesNoneOpen) {
    ClassesRegistry registry;
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\NoSuchKeyAnywhere\\Below"));
    EXPECT_EQ(registry.CurrentKey(), nullptr);
}

// The rights a key handle was opened with, as the system keeps them for the handle.
REGSAM GrantedAccess(HKEY key) {
    PUBLIC_OBJECT_BASIC_INFORMATION info{};
    ULONG size = 0;
    if (NtQueryObject(key, ObjectBasicInformation, &info, sizeof info, &size) < 0) return 0;
    return info.GrantedAccess;
}

TEST(TRegistry, OpensWithTheReadRightsTheKeyGrants) {
    KeyTree tree;
    struct Case {
        const char* key;
        ACCESS_MASK granted;  // by the key's DACL
        bool opens;
        REGSAM access;  // what the wrapper got
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Full", KEY_ALL_ACCESS, true, KEY_READ, {"Child"}},
        {"ReadOnly", KEY_READ, true, KEY_READ, {"Child"}},
        // Refused KEY_NOTIFY, so KEY_READ as a whole.
        {"NoNotify",
         READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS,
         true,
         READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS,
         {"Child"}},
        // Subkeys can be counted but not fetched: no names.
        {"QueryOnly", KEY_QUERY_VALUE, true, KEY_QUERY_VALUE, {}},
        {"EnumerateOnly", KEY_ENUMERATE_SUB_KEYS, false, 0, {}},
        {"Nothing", 0, false, 0, {}},
    };
    for (const Case& c : cases) {
        tree.SetString(std::string(c.key) + "\\Child", "", "child");
        tree.SetString(c.key, "", std::string("value of ") + c.key);
        tree.Allow(c.key, c.granted);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ClassesRegistry registry;
        vcl::TStringList<char> names;
        names.Add("left over");
        ASSERT_EQ(registry.OpenKeyReadOnly("\\" + tree.Path(c.key)), c.opens);
        if (!c.opens) {
            EXPECT_EQ(registry.CurrentKey(), nullptr);
            continue;
        }
        EXPECT_EQ(GrantedAccess(registry.CurrentKey()), c.access);
        EXPECT_EQ(registry.ReadString(""), std::string("value of ") + c.key);
        registry.GetKeyNames(names);
        EXPECT_EQ(Items(names), c.names);
    }
}

TEST(TRegistry, OpensANameWithANulByItsCountedName) {
    using namespace std::string_literals;
    KeyTree tree;
    const std::string guid = "{00000000-0000-4000-8000-000000000001}";
    const std::wstring wideGuid(guid.begin(), guid.end());
    const std::string nul(1, '\0');
    tree.SetString("Parent\\" + guid, "", "the key before the NUL");
    const HKEY parent = tree.Create("Parent");
    regtest::CountedKey hidden(parent, wideGuid + L"\0hidden"s);
    hidden.SetDefault(L"hidden value");
    regtest::CountedKey child(hidden.Handle(), L"Child");
    child.SetDefault(L"child value");
    regtest::CountedKey queryOnly(parent, wideGuid + L"\0query only"s);
    queryOnly.SetDefault(L"query only");
    regtest::AllowOnly(queryOnly.Handle(), KEY_QUERY_VALUE);
    regtest::CountedKey locked(parent, wideGuid + L"\0locked"s);
    regtest::AllowOnly(locked.Handle(), 0);
    // Right below the root, named by the tree's root key and a NUL.
    HKEY classes = nullptr;
    regtest::Check(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, regtest::kClassesPath, 0, KEY_ALL_ACCESS, &classes),
        "opening the classes key");
    const regtest::CountedKey belowRoot(
        classes, std::wstring(tree.Root().begin(), tree.Root().end()) + L"\0below the root"s);
    RegCloseKey(classes);

    const std::string parentPath = "\\" + tree.Path("Parent");
    struct Case {
        std::string before;  // opened first; empty for none
        std::string path;
        REGSAM access;  // the rights of the key opened; 0: the open fails
        std::string valueAfter;
    };
    const Case cases[] = {
        {"", parentPath + "\\" + guid + nul + "hidden", KEY_READ, "hidden value"},
        {"", parentPath + "\\" + guid + nul + "hidden\\", KEY_READ, "hidden value"},
        {"", parentPath + "\\" + guid + nul + "hidden\\Child", KEY_READ, "child value"},
        {parentPath, guid + nul + "hidden", KEY_READ, "hidden value"},
        // The requests go down the list as for any key.
        {"", parentPath + "\\" + guid + nul + "query only", KEY_QUERY_VALUE, "query only"},
        // Never the key that the part before the NUL names; the current key stays.
        {parentPath, parentPath + "\\" + guid + nul + "missing", 0, ""},
        {parentPath, parentPath + "\\" + guid + nul, 0, ""},
        {parentPath, guid + nul + "missing", 0, ""},
        {parentPath, parentPath + "\\" + guid + nul + "locked", 0, ""},
        // The native call refuses the root's predefined handle.
        {parentPath, "\\" + tree.Root() + nul + "below the root", 0, ""},
    };
    for (const Case& c : cases) {
        std::string shown = c.path;
        std::replace(shown.begin(), shown.end(), '\0', '|');
        SCOPED_TRACE("after '" + c.before + "' open '" + shown + "'");
        ClassesRegistry registry;
        if (!c.before.empty()) {
            ASSERT_TRUE(registry.OpenKeyReadOnly(c.before));
        }
        const HKEY previous = registry.CurrentKey();
        ASSERT_EQ(registry.OpenKeyReadOnly(c.path), c.access != 0);
        if (c.access == 0) {
            EXPECT_EQ(registry.CurrentKey(), previous);
        } else {
            EXPECT_EQ(GrantedAccess(registry.CurrentKey()), c.access);
        }
        EXPECT_EQ(registry.ReadString(""), c.valueAfter);
    }

    // Such a key lists and closes like any other.
    ClassesRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(parentPath + "\\" + guid + nul + "hidden"));
    vcl::TStringList<char> names;
    registry.GetKeyNames(names);
    EXPECT_EQ(Items(names), std::vector<std::string>{"Child"});
    registry.CloseKey();
    EXPECT_EQ(registry.CurrentKey(), nullptr);
}

TEST(TRegistry, GetKeyNames) {
    KeyTree tree;
    const std::string longest = Letters(255);  // the longest name a key may have
    tree.Create("Parent\\beta");
    tree.Create("Parent\\Alpha");
    tree.Create("Parent\\" + longest);
    tree.Create("Parent\\Gamma\\Grandchild");
    tree.Create("Leaf");

    ClassesRegistry registry;
    vcl::TStringList<char> names;
    names.Add("left over");
    registry.GetKeyNames(names);  // no key open
    EXPECT_EQ(names.Count(), 0);

    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Path("Parent")));
    names.Add("left over");
    registry.GetKeyNames(names);
    // Direct subkeys only, in the registry's order, the long name whole.
    EXPECT_EQ(Items(names), (std::vector<std::string>{longest, "Alpha", "beta", "Gamma"}));

    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Path("Leaf")));
    registry.GetKeyNames(names);
    EXPECT_EQ(names.Count(), 0);
}

TEST(TRegistry, ReadString) {
    KeyTree tree;
    const std::string long_text = Letters(20000);
    tree.SetString("Values", "Named", "named text");
    tree.SetString("Values", "Lines", "one\r\ntwo\nthree\r");
    tree.SetString("Values", "Long", long_text);
    tree.SetString("Values", "Expand", "%PATH%;%TEMP%", REG_EXPAND_SZ);
    tree.SetValue("Values", "Unterminated", REG_SZ, "no NUL");
    tree.SetValue("Values", "", REG_DWORD, Dword(7));
    tree.SetValue("Values", "Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5));

    ClassesRegistry registry;
    EXPECT_THROW(registry.ReadString(""), vcl::ERegistryException);  // no key open

    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Path("Values")));
    EXPECT_EQ(registry.ReadString("Named"), "named text");
    EXPECT_EQ(registry.ReadString("Lines"), "one\r\ntwo\nthree\r");
    EXPECT_EQ(registry.ReadString("Long"), long_text);
    EXPECT_EQ(registry.ReadString("Expand"), "%PATH%;%TEMP%");
    EXPECT_EQ(registry.ReadString("Unterminated"), "no NUL");
    EXPECT_EQ(registry.ReadString("Missing"), "");

    // Values that are not text fail; the scan shows them as its marker, whatever the error
    // says (ScanRoot.ValueTextForEachKindOfDefaultValue).
    EXPECT_THROW(registry.ReadString(""), vcl::ERegistryException);
    EXPECT_THROW(registry.ReadString("Multi"), vcl::ERegistryException);
}

// A value that has grown again before each read: the read gives up after its bound of 16
// reads, with the system's "more data" error.
TEST(TRegistry, ReadStringGivesUpOnAValueThatGrowsAtEveryRead) {
    KeyTree tree;
    tree.SetString("Growing", "", "x");
    regtest::GrowingValue grower(tree, "Growing", 0);
    ClassesRegistry registry;
    registry.SetTestHooks(&grower);
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Path("Growing")));
    try {
        const std::string text = registry.ReadString("");
        ADD_FAILURE() << "read " << text.size() << " bytes";
    } catch (const vcl::ERegistryException& error) {
        EXPECT_EQ(error.Message(), u"Cannot read the data of the default value (error 234)");
    }
    EXPECT_EQ(grower.reads, 16);
}

TEST(TRegistry, CloseKeyAndNewRootLeaveNoKeyOpen) {
    KeyTree tree;
    ClassesRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Root()));
    registry.CloseKey();
    EXPECT_EQ(registry.CurrentKey(), nullptr);
    registry.CloseKey();  // closing again is harmless
    EXPECT_EQ(registry.CurrentKey(), nullptr);

    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Root()));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry.CurrentKey(), nullptr);
    EXPECT_EQ(registry.RootKey(), HKEY_LOCAL_MACHINE);
    // Relative paths now start at the new root.
    EXPECT_TRUE(registry.OpenKeyReadOnly("Software\\Classes\\" + tree.Root()));
}

// A key deleted after it was opened cannot have its subkeys counted: the list is emptied
// all the same, so that the names of the key listed before (the lister lists each of its
// roots into one list) are not taken for its own.
TEST(TRegistry, KeyDeletedBeforeItsSubkeysAreCounted) {
    KeyTree tree;
    tree.Create("Listed\\{00000000-0000-4000-8000-000000000000}");
    tree.Create("Deleted\\{10000000-0000-4000-8000-000000000000}");
    vcl::TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    vcl::TStringList<char> names;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Path("Listed")));
    registry.GetKeyNames(names);
    ASSERT_EQ(names.Count(), 1);

    ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + tree.Path("Deleted")));
    regtest::Check(RegDeleteTreeA(tree.Create(""), "Deleted"), "deleting the opened key");
    DWORD count = 0;
    ASSERT_NE(RegQueryInfoKeyW(registry.CurrentKey(), nullptr, nullptr, nullptr, &count, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS)
        << "the deleted key could still be counted";
    registry.GetKeyNames(names);
    EXPECT_EQ(Items(names), std::vector<std::string>{});
    vcl::TStringList<char> listed;
    listed.Add("left over");
    registry.ListKeys(listed);
    EXPECT_EQ(Items(listed), std::vector<std::string>{});
}

}  // namespace
