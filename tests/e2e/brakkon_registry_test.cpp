// The registry lister leaves the registry as it found it: the whole of HKEY_CLASSES_ROOT
// (which this Wine keeps under HKLM\Software\Classes) and the user's classes key, read
// before and after a full run of the real program, key by key, with each key's write time
// and security and each value's name, type and data.
//
// It runs on a Wine server where no other test runs at the same time (see CMakeLists.txt),
// so that nothing else writes keys between the two readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tools/driver/driver.h"

namespace e2e {
namespace {

constexpr wchar_t kClasses[] = L"Software\\Classes";

std::string HexBytes(const BYTE* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

std::string Hex(unsigned long long number) {
    char text[24];
    snprintf(text, sizeof text, "%llx", number);
    return text;
}

bool IsWrapperTestTree(const std::wstring& name) {
    // Tests of the registry wrapper make and remove their own trees directly below the
    // classes key while this one runs; their names start so.
    return CompareStringOrdinal(name.c_str(), 8, L"RegTest_", 8, TRUE) == CSTR_EQUAL;
}

// Every key below and including parent\name, one line per key and per value, in the
// registry's order. Opened with whatever the key grants the test, so that keys that refuse
// reading are recorded too, by what can be learnt of them.
class RegistryDump {
public:
    std::vector<std::string> lines;
    size_t keys = 0;

    void Key(HKEY parent, const std::wstring& name, const std::string& path, bool top,
             int depth = 0) {
        ++keys;
        if (depth > 64) {
            // A link loop would otherwise never end.
            lines.push_back("K " + path + " too deep");
            return;
        }
        HKEY key = nullptr;
        const LONG opened = RegOpenKeyExW(parent, name.c_str(), 0, MAXIMUM_ALLOWED, &key);
        if (opened != ERROR_SUCCESS) {
            lines.push_back("K " + path + " cannot be opened: " + std::to_string(opened));
            return;
        }

        DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
        FILETIME written{};
        const LONG info =
            RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr,
                             &values, &longestName, &longestData, nullptr, &written);
        std::string line = "K " + path;
        if (info != ERROR_SUCCESS) {
            line += " info: " + std::to_string(info);
        } else if (!top) {
            // The top key's time and subkey count change with the wrapper tests' trees.
            line += " written " +
                    Hex((static_cast<unsigned long long>(written.dwHighDateTime) << 32) |
                        written.dwLowDateTime) +
                    " subkeys " + std::to_string(subkeys) + " values " + std::to_string(values);
        }
        line += " security " + Security(key);
        lines.push_back(line);

        if (info == ERROR_SUCCESS) Values(key, path, longestName, longestData);

        std::vector<std::wstring> children;
        std::wstring buffer(static_cast<size_t>(longestSubkey) + 2, L'\0');
        for (DWORD i = 0;; ++i) {
            DWORD length = static_cast<DWORD>(buffer.size());
            const LONG result =
                RegEnumKeyExW(key, i, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_NO_MORE_ITEMS) break;
            if (result == ERROR_MORE_DATA) {
                buffer.resize(buffer.size() * 2);
                --i;
                continue;
            }
            if (result != ERROR_SUCCESS) {
                lines.push_back("K " + path + " listing stops at " + std::to_string(i) + ": " +
                                std::to_string(result));
                break;
            }
            children.emplace_back(buffer.data(), length);
        }
        for (const std::wstring& child : children) {
            if (top && IsWrapperTestTree(child)) continue;
            Key(key, child, path + "\\" + WideToUtf8(child), false, depth + 1);
        }
        RegCloseKey(key);
    }

private:
    static std::string Security(HKEY key) {
        const SECURITY_INFORMATION what =
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
        DWORD size = 0;
        LONG result = RegGetKeySecurity(key, what, nullptr, &size);
        if (result != ERROR_INSUFFICIENT_BUFFER) return "error " + std::to_string(result);
        std::vector<BYTE> descriptor(size);
        result = RegGetKeySecurity(key, what, descriptor.data(), &size);
        if (result != ERROR_SUCCESS) return "error " + std::to_string(result);
        return HexBytes(descriptor.data(), size);
    }

    void Values(HKEY key, const std::string& path, DWORD longestName, DWORD longestData) {
        std::wstring name(static_cast<size_t>(longestName) + 2, L'\0');
        std::vector<BYTE> data(static_cast<size_t>(longestData) + 2);
        for (DWORD i = 0;; ++i) {
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD dataSize = static_cast<DWORD>(data.size());
            DWORD type = REG_NONE;
            const LONG result = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type,
                                              data.data(), &dataSize);
            if (result == ERROR_NO_MORE_ITEMS) break;
            if (result != ERROR_SUCCESS) {
                lines.push_back("V " + path + " values stop at " + std::to_string(i) + ": " +
                                std::to_string(result));
                break;
            }
            lines.push_back("V " + path + " [" + WideToUtf8(std::wstring(name.data(), nameLength)) +
                            "] type " + std::to_string(type) + " " +
                            HexBytes(data.data(), dataSize));
        }
    }
};

std::vector<std::string> DumpClasses(size_t& keys) {
    RegistryDump dump;
    dump.Key(HKEY_LOCAL_MACHINE, kClasses, "HKLM\\Software\\Classes", true);
    dump.Key(HKEY_CURRENT_USER, kClasses, "HKCU\\Software\\Classes", true);
    keys = dump.keys;
    return dump.lines;
}

// Keys below a scan root that may not exist in the prefix. Creates the missing levels, and
// removes again exactly what it created, with the security of locked keys opened first.
class ScanRootKeys {
public:
    explicit ScanRootKeys(const std::wstring& root) {
        std::wstring path = kClasses;
        size_t start = 0;
        while (start <= root.size()) {
            const size_t end = std::min(root.find(L'\\', start), root.size());
            path += L"\\" + root.substr(start, end - start);
            HKEY key = nullptr;
            if (created_.empty() && RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ,
                                                  &key) == ERROR_SUCCESS) {
                RegCloseKey(key);
            } else if (created_.empty()) {
                created_ = path;
            }
            start = end + 1;
        }
        root_ = path;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &rootKey_, nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot create " + WideToUtf8(root_));
        }
    }
    ScanRootKeys(const ScanRootKeys&) = delete;
    ScanRootKeys& operator=(const ScanRootKeys&) = delete;

    ~ScanRootKeys() {
        for (HKEY key : locked_) {
            SECURITY_DESCRIPTOR open;
            InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
            SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE);
            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open);
            RegCloseKey(key);
        }
        for (const std::wstring& name : added_) RegDeleteTreeW(rootKey_, name.c_str());
        RegCloseKey(rootKey_);
        if (!created_.empty()) RegDeleteTreeW(HKEY_LOCAL_MACHINE, created_.c_str());
    }

    // A subkey with a default value of the given type; REG_NONE leaves it without one.
    // allowed, when not ~0, becomes the only right its DACL grants to everyone.
    void Add(const std::wstring& name, DWORD type, const std::wstring& text,
             ACCESS_MASK allowed = ~ACCESS_MASK{0}) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(rootKey_, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot create " + WideToUtf8(name));
        }
        added_.push_back(name);
        const DWORD number = 42;
        LONG result = ERROR_SUCCESS;
        if (type == REG_DWORD) {
            result = RegSetValueExW(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(&number),
                                    sizeof number);
        } else if (type != REG_NONE) {
            result =
                RegSetValueExW(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        }
        if (result == ERROR_SUCCESS && allowed != ~ACCESS_MASK{0}) result = Allow(key, allowed);
        // A key whose DACL was narrowed stays open, so that it can be opened up again.
        if (allowed != ~ACCESS_MASK{0}) {
            locked_.push_back(key);
        } else {
            RegCloseKey(key);
        }
        if (result != ERROR_SUCCESS) throw std::runtime_error("cannot set up " + WideToUtf8(name));
    }

private:
    static LONG Allow(HKEY key, ACCESS_MASK allowed) {
        alignas(DWORD) BYTE aclBuffer[256];
        auto* acl = reinterpret_cast<ACL*>(aclBuffer);
        if (!InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION)) return ERROR_GEN_FAILURE;
        if (allowed != 0) {
            SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
            PSID everyone = nullptr;
            if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                          &everyone)) {
                return ERROR_GEN_FAILURE;
            }
            const BOOL added = AddAccessAllowedAce(acl, ACL_REVISION, allowed, everyone);
            FreeSid(everyone);
            if (!added) return ERROR_GEN_FAILURE;
        }
        SECURITY_DESCRIPTOR descriptor;
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
        return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    }

    std::wstring root_;
    std::wstring created_;  // the first level that did not exist; empty when none
    HKEY rootKey_ = nullptr;
    std::vector<std::wstring> added_;
    std::vector<HKEY> locked_;
};

TEST(Brakkon, LeavesTheRegistryAsItFoundIt) {
    // The scan roots that a fresh prefix lacks get keys of every kind, so that the run
    // reads all seven, including keys that grant less than reading or nothing at all.
    ScanRootKeys record(L"Record");
    record.Add(L"{10000000-0000-4000-8000-000000000000}", REG_SZ, L"text");
    record.Add(L"{11000000-0000-4000-8000-000000000000}", REG_DWORD, L"");
    record.Add(L"{12000000-0000-4000-8000-000000000000}", REG_NONE, L"");
    record.Add(L"{13000000-0000-4000-8000-000000000000}", REG_SZ, L"query only", KEY_QUERY_VALUE);
    record.Add(L"{14000000-0000-4000-8000-000000000000}", REG_SZ, L"no notify",
               READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS);
    record.Add(L"{15000000-0000-4000-8000-000000000000}", REG_SZ, L"locked", 0);
    ScanRootKeys help(L"SOFTWARE\\Microsoft\\HTMLHelp\\2.0\\LocalReg\\CLSID");
    help.Add(L"{20000000-0000-4000-8000-000000000000}", REG_EXPAND_SZ, L"%SystemRoot%\\help");
    ScanRootKeys media(L"Wow6432Node\\DirectShow\\MediaObjects");
    media.Add(L"30000000-0000-4000-8000-000000000000", REG_SZ, L"bare name");

    size_t keysBefore = 0;
    const std::vector<std::string> before = DumpClasses(keysBefore);
    ASSERT_GT(keysBefore, 2000u) << "the prefix registers thousands of keys";

    const BrakkonListing listing = ListingOfOneRun();
    ASSERT_EQ(listing.failure, "");
    const std::vector<std::wstring>& shown = listing.lines;

    // The run got through all seven roots and past every kind of key.
    for (const wchar_t* line : {
             L"RFCRND {13000000-0000-4000-8000-000000000000} query only",
             L"RFCRND {14000000-0000-4000-8000-000000000000} no notify",
             L"RFCRND {15000000-0000-4000-8000-000000000000} !!! <ERROR> !!!",
             L"RFCRND {20000000-0000-4000-8000-000000000000} %SystemRoot%\\help",
             L"RFCRND {30000000-0000-4000-8000-000000000000} bare name",
         }) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << WideToUtf8(line);
    }
    EXPECT_GT(shown.size(), 500u);

    size_t keysAfter = 0;
    const std::vector<std::string> after = DumpClasses(keysAfter);
    EXPECT_EQ(keysAfter, keysBefore);
    if (after != before) {
        std::vector<std::string> sortedBefore = before, sortedAfter = after, gone, added;
        std::sort(sortedBefore.begin(), sortedBefore.end());
        std::sort(sortedAfter.begin(), sortedAfter.end());
        std::set_difference(sortedBefore.begin(), sortedBefore.end(), sortedAfter.begin(),
                            sortedAfter.end(), std::back_inserter(gone));
        std::set_difference(sortedAfter.begin(), sortedAfter.end(), sortedBefore.begin(),
                            sortedBefore.end(), std::back_inserter(added));
        std::string report;
        for (size_t i = 0; i < gone.size() && i < 10; ++i) report += "\n  before: " + gone[i];
        for (size_t i = 0; i < added.size() && i < 10; ++i) report += "\n  after:  " + added[i];
        ADD_FAILURE() << "the registry changed: " << gone.size() << " lines gone, " << added.size()
                      << " new, " << report;
    }
}

}  // namespace
}  // namespace e2e
