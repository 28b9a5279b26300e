// A throwaway tree of real registry keys for one test, under the machine's classes key,
// which is where HKEY_CLASSES_ROOT reads from. Written with the plain ANSI API so that the
// code under test is not used to build its own fixture. Everything is removed again at the
// end, including keys whose security was narrowed.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lister/scan_root.h"
#include "vcl/classes.h"
#include "vcl/exceptions.h"
#include "vcl/win32/registry.h"
#include "vcl/win32/registry_test_hooks.h"

namespace regtest {

inline constexpr const char* kClassesPath = "Software\\Classes";

// Throws on a failed registry call, so that a broken fixture is not mistaken for a result.
inline void Check(LONG result, const std::string& what) {
    if (result != ERROR_SUCCESS) {
        throw std::runtime_error(what + " failed with error " + std::to_string(result));
    }
}

// Sets the key's DACL; a null ACL means no DACL at all, which grants everything.
inline void SetDacl(HKEY key, ACL* acl) {
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    Check(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor), "setting a key's DACL");
}

// Replaces the key's DACL by one that grants everyone exactly `allowed`; 0 denies every
// right to everyone.
inline void AllowOnly(HKEY key, ACCESS_MASK allowed) {
    alignas(DWORD) BYTE aclBuffer[256];
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    if (!InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION)) {
        throw std::runtime_error("InitializeAcl failed");
    }
    if (allowed != 0) {
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                      &everyone)) {
            throw std::runtime_error("AllocateAndInitializeSid failed");
        }
        const BOOL added = AddAccessAllowedAce(acl, ACL_REVISION, allowed, everyone);
        FreeSid(everyone);
        if (!added) throw std::runtime_error("AddAccessAllowedAce failed");
    }
    SetDacl(key, acl);
}

class KeyTree {
public:
    // The root gets the test's name and the process id, so that tests running side by side
    // in one prefix never meet, and a leftover of an aborted run is cleared first.
    KeyTree() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::string("RegTest_") + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(GetCurrentProcessId());
        Check(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kClassesPath, 0, KEY_ALL_ACCESS, &classes_),
              "opening the classes key");
        RegDeleteTreeA(classes_, root_.c_str());
        Create("");
    }
    KeyTree(const KeyTree&) = delete;
    KeyTree& operator=(const KeyTree&) = delete;

    ~KeyTree() {
        // Keys with a narrowed DACL get an open one back first, or they could not be deleted.
        for (auto& [path, key] : keys_) {
            if (restricted_.count(path) != 0) SetDacl(key, nullptr);
            RegCloseKey(key);
        }
        // Deleting the tree would follow a link and delete its target instead, leaving the
        // link behind; links go first, each opened as the link itself.
        for (const std::string& link : links_) DeleteLink(link);
        const LONG result = RegDeleteTreeA(classes_, root_.c_str());
        RegCloseKey(classes_);
        EXPECT_EQ(result, ERROR_SUCCESS) << "removing the test keys under " << root_;
    }

    // The tree's root as a path below HKEY_CLASSES_ROOT.
    const std::string& Root() const { return root_; }
    // A path below HKEY_CLASSES_ROOT for a key of the tree.
    std::string Path(const std::string& relative) const {
        return relative.empty() ? root_ : root_ + "\\" + relative;
    }

    // Creates the key (and any missing parents) and keeps a handle for later changes.
    // Each level is created below its parent's handle: the ANSI API converts a whole path
    // in a buffer of MAX_PATH characters, which a long name at depth would overrun.
    HKEY Create(const std::string& relative) {
        auto found = keys_.find(relative);
        if (found != keys_.end()) return found->second;
        HKEY parent = classes_;
        std::string name = root_;
        if (!relative.empty()) {
            const size_t slash = relative.rfind('\\');
            parent = Create(slash == std::string::npos ? "" : relative.substr(0, slash));
            name = slash == std::string::npos ? relative : relative.substr(slash + 1);
        }
        HKEY key = nullptr;
        Check(RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              "creating " + Path(relative));
        keys_[relative] = key;
        return key;
    }

    void SetValue(const std::string& relative, const char* name, DWORD type,
                  const std::string& bytes) {
        Check(RegSetValueExA(Create(relative), name, 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              "setting a value of " + Path(relative));
    }
    // A string value as the system stores it: the text and its terminating NUL.
    void SetString(const std::string& relative, const char* name, const std::string& text,
                   DWORD type = REG_SZ) {
        SetValue(relative, name, type, text + std::string(1, '\0'));
    }

    // AllowOnly for a key of the tree, whose DACL is opened up again before the tree goes.
    void Allow(const std::string& relative, ACCESS_MASK allowed) {
        HKEY key = Create(relative);
        restricted_[relative] = true;
        AllowOnly(key, allowed);
    }

    // Creates a symbolic-link key that leads to the system path target (a full path such as
    // FullPath() gives, which need not exist). Its parent is created as an ordinary key.
    void CreateLink(const std::string& relative, const std::string& target) {
        const size_t slash = relative.rfind('\\');
        HKEY parent = Create(slash == std::string::npos ? "" : relative.substr(0, slash));
        const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
        HKEY link = nullptr;
        Check(RegCreateKeyExA(parent, name.c_str(), 0, nullptr,
                              REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr),
              "creating the link " + Path(relative));
        links_.push_back(relative);
        // The link's target is a UTF-16 path without a closing NUL.
        const std::wstring wide(target.begin(), target.end());
        const LONG result = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK,
                                           reinterpret_cast<const BYTE*>(wide.data()),
                                           static_cast<DWORD>(wide.size() * sizeof(wchar_t)));
        RegCloseKey(link);
        Check(result, "setting the target of " + Path(relative));
    }

    // The system's own path of a key of the tree, as link targets name keys.
    std::string FullPath(const std::string& relative) const {
        return std::string("\\Registry\\Machine\\") + kClassesPath + "\\" + Path(relative);
    }

private:
    void DeleteLink(const std::string& relative) {
        using DeleteKeyFunction = LONG(NTAPI*)(HANDLE);
        static const auto deleteKey = reinterpret_cast<DeleteKeyFunction>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
        HKEY link = nullptr;
        LONG result = RegOpenKeyExA(classes_, (root_ + "\\" + relative).c_str(),
                                    REG_OPTION_OPEN_LINK, DELETE, &link);
        if (result == ERROR_SUCCESS) {
            result =
                deleteKey != nullptr && deleteKey(link) == 0 ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
            RegCloseKey(link);
        }
        EXPECT_EQ(result, ERROR_SUCCESS) << "removing the link " << Path(relative);
    }

    HKEY classes_ = nullptr;
    std::string root_;
    std::map<std::string, HKEY> keys_;
    std::map<std::string, bool> restricted_;
    std::vector<std::string> links_;
};

// A wrapper at HKEY_CLASSES_ROOT, as the lister sets it up.
struct ClassesRegistry : vcl::TRegistry {
    ClassesRegistry() { SetRootKey(HKEY_CLASSES_ROOT); }
};

// The lines of a list, for comparing with expected ones.
inline std::vector<std::string> Items(const vcl::TStrings<char>& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
    return items;
}

// A subkey with a string default value, both written through the wide API: names and
// values outside the ANSI code page cannot be written otherwise. Removed with its parent.
inline void SetWide(HKEY parent, const std::wstring& name, const std::wstring& value) {
    HKEY key = nullptr;
    Check(RegCreateKeyExW(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr),
          "creating a key through the wide API");
    const LONG set =
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    Check(set, "setting a value through the wide API");
}

// Hooks that, before each read of a value's data, make the key's default value one byte
// longer than the buffer that the read gets, for the first `growths` reads after the
// first readsToSkip: a registry that answers "more data" to every read.
struct GrowingValue : vcl::RegistryTestHooks {
    KeyTree& tree;
    std::string key;
    int readsToSkip;
    int growths = 24;  // more than the read's bound, few enough to stay small
    int reads = 0;
    GrowingValue(KeyTree& t, std::string k, int skip)
        : tree(t), key(std::move(k)), readsToSkip(skip) {}
    void BeforeDataRead(const vcl::AnsiString&, DWORD, DWORD size) override;
};

// What one ScanRoot left behind: the lines (after any given before it), the name list, the
// message of the error that ended it, and whether a key of the wrapper was left open.
struct ScanResult {
    std::vector<std::string> lines;
    std::vector<std::string> names;
    std::optional<std::u16string> error;
    bool keyLeftOpen = false;
};

// ScanRoot as the lister calls it: a wrapper at HKEY_CLASSES_ROOT with the hooks installed
// (nullptr: none), a name list, and the lines given to start from.
inline ScanResult Scan(const std::string& root, vcl::RegistryTestHooks* hooks = nullptr,
                       const std::vector<std::string>& linesBefore = {}) {
    vcl::TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    registry.SetTestHooks(hooks);
    vcl::TStringList<char> names;
    vcl::TStringList<char> lines;
    for (const std::string& line : linesBefore) lines.Add(line);
    ScanResult result;
    try {
        ScanRoot(registry, names, root, lines);
    } catch (const vcl::Exception& error) {
        result.error = error.Message();
    }
    result.lines = Items(lines);
    result.names = Items(names);
    result.keyLeftOpen = registry.CurrentKey() != nullptr;
    return result;
}

// One key of a listing in a code page, in the registry's order (sorted without regard to case, by UTF-16
// unit): its exact name and value, and its line as the scan must give it.
struct Key {
    std::wstring name;
    std::wstring value;
    std::string line;
};

inline const std::string kGuid = "{00000000-0000-4000-8000-0000000000";
inline const std::wstring kWideGuid(kGuid.begin(), kGuid.end());

// Makes the keys in a tree of the test's own, several levels deep as the lister's last roots
// lie, and scans them.
inline ScanResult ScanKeys(const std::vector<Key>& keys) {
    KeyTree tree;
    const std::string root = "Wow6432Node\\DirectShow\\MediaObjects";
    for (const Key& key : keys) SetWide(tree.Create(root), key.name, key.value);
    return Scan(tree.Path(root));
}

inline std::vector<std::string> Lines(const std::vector<Key>& keys) {
    std::vector<std::string> lines;
    for (const Key& key : keys) lines.push_back(key.line);
    return lines;
}

// A text of count letters, a to z over and over.
inline std::string Letters(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

inline void GrowingValue::BeforeDataRead(const vcl::AnsiString&, DWORD, DWORD size) {
    if (readsToSkip-- > 0) return;
    ++reads;
    if (growths-- > 0) tree.SetString(key, "", Letters(size));
}

// A key's line as the scan gives it, and what the scan shows in place of a value that is no
// text and of a key that cannot be opened.
inline std::string Line(const std::string& guid, const std::string& value) {
    return "RFCRND " + guid + " " + value;
}
inline constexpr char kNotAString[] = "<Not a string!>";
inline constexpr char kCannotOpen[] = "!!! <ERROR> !!!";

// Three key names in listing order.
inline const std::string kBefore = "{00000000-0000-4000-8000-000000000000}";
inline const std::string kFaulty = "{10000000-0000-4000-8000-000000000000}";
inline const std::string kAfter = "{20000000-0000-4000-8000-000000000000}";

// The bytes of a REG_DWORD value.
inline std::string Dword(DWORD value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace regtest
