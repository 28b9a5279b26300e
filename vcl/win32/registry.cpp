#include "vcl/win32/registry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/unicode.h"
#include "vcl/win32/counted_key.h"
#include "vcl/win32/registry_test_hooks.h"
#include "vcl/win32/wide_chars.h"

namespace vcl {

namespace {

// Read requests in order of preference. Each still includes KEY_QUERY_VALUE, so a key
// opened with any of them can have its values read.
constexpr REGSAM kReadRequests[] = {
    KEY_READ,
    READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS,
    KEY_QUERY_VALUE,
};

// Bounds for buffers that grow on ERROR_MORE_DATA, so that a registry that keeps
// answering "more" cannot make us grow forever.
constexpr size_t kMaxNameBuffer = size_t{1} << 20;
constexpr int kMaxReadAttempts = 16;

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

std::u16string Describe(const AnsiString& name) {
    return name.empty() ? std::u16string(u"the default value")
                        : u"the value '" + AnsiToUnicode(name) + u"'";
}

ERegistryException NotTextError(const AnsiString& name, DWORD type) {
    return ERegistryException(u"Cannot read " + Describe(name) + u" as text: its data type is " +
                              IntToStr<char16_t>(static_cast<std::int64_t>(type)));
}

// The name of the subkey at index, exactly as the registry holds it. The buffer grows while
// the name does not fit; false when the name cannot be fetched.
bool FetchKeyName(HKEY key, DWORD index, std::u16string& buffer, TRegistry::KeyName& name) {
    for (;;) {
        auto length = static_cast<DWORD>(buffer.size());
        const LONG result = RegEnumKeyExW(key, index, win32::Wide(buffer), &length, nullptr,
                                          nullptr, nullptr, nullptr);
        if (result == ERROR_SUCCESS) {
            name.assign(buffer.data(), std::min<size_t>(length, buffer.size()));
            return true;
        }
        if (result != ERROR_MORE_DATA || buffer.size() >= kMaxNameBuffer) return false;
        buffer.resize(buffer.size() * 2);
    }
}

using OpenCall = LONG (*)(HKEY base, const std::u16string& path, REGSAM access, HKEY* key);

// The registry's own open. On Windows, HKEY_CLASSES_ROOT is the machine's classes merged
// with the user's, and only this call knows that merge: every path without a NUL opens here.
LONG OpenByPath(HKEY base, const std::u16string& path, REGSAM access, HKEY* key) {
    return RegOpenKeyExW(base, win32::Wide(path), 0, access, key);
}

LONG OpenByCountedName(HKEY base, const std::u16string& path, REGSAM access, HKEY* key) {
    return detail::OpenCountedKey(base, std::wstring_view(win32::WideChars(path), path.size()),
                                  access, key);
}

// Opens path below base with the first of the read requests that is granted, each one
// shown to the hooks first.
bool OpenFirstGranted(HKEY base, const std::u16string& path, OpenCall open,
                      RegistryTestHooks* hooks, HKEY& key) {
    for (const REGSAM access : kReadRequests) {
        if (hooks != nullptr) hooks->BeforeOpen(base, path, access);
        const LONG result = open(base, path, access, &key);
        if (result == ERROR_SUCCESS) return true;
        // A missing key stays missing whatever we ask for.
        if (result != ERROR_ACCESS_DENIED) return false;
    }
    return false;
}

// A path with a NUL at nul, where the path call would end it, opening the key that the part
// before names, or none. The native call takes a name with its length, but it knows nothing
// of the merge of HKEY_CLASSES_ROOT: below a class key's handle it sees only one half, and
// can miss a class that only the user registered. So it opens only the levels from the one
// that holds the NUL on, which no path call can spell, below the levels above it, which open
// by path. Where the NUL stands in the first level, the native call would need a predefined
// root's handle, which it refuses: the open fails.
bool OpenThroughNul(HKEY base, const std::u16string& path, size_t nul, RegistryTestHooks* hooks,
                    HKEY& key) {
    const size_t slash = path.rfind(u'\\', nul);
    const std::u16string levels = slash == std::u16string::npos ? u"" : path.substr(0, slash);
    const std::u16string counted = slash == std::u16string::npos ? path : path.substr(slash + 1);
    HKEY parent = nullptr;
    if (!OpenFirstGranted(base, levels, OpenByPath, hooks, parent)) return false;
    // An empty path below a predefined root gives back the root itself, which is not ours
    // to close.
    const std::unique_ptr<HKEY__, LONG(WINAPI*)(HKEY)> closeParent(
        parent != base ? parent : nullptr, RegCloseKey);
    return OpenFirstGranted(parent, counted, OpenByCountedName, hooks, key);
}

// Opens path (relative to base, without a backslash at either end) with the first read
// request granted.
bool OpenPath(HKEY base, const std::u16string& path, RegistryTestHooks* hooks, HKEY& key) {
    const size_t nul = path.find(u'\0');
    if (nul == std::u16string::npos) return OpenFirstGranted(base, path, OpenByPath, hooks, key);
    return OpenThroughNul(base, path, nul, hooks, key);
}

}  // namespace

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    rootKey_ = root;
}

// The root for a leading backslash, else the current key or the root when none is open.
TRegistry::Start TRegistry::StartOf(std::string_view path) const {
    Start start{currentKey_ != nullptr ? currentKey_ : rootKey_, path};
    if (!path.empty() && path.front() == '\\') {
        start.base = rootKey_;
        start.relative.remove_prefix(1);
    }
    if (!start.relative.empty() && start.relative.back() == '\\') start.relative.remove_suffix(1);
    return start;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& path) {
    const Start start = StartOf(path);
    return Open(start.base, AnsiToUnicode(start.relative));
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& path, const KeyName& subKey) {
    const Start start = StartOf(path);
    std::u16string wide = AnsiToUnicode(start.relative);
    if (!wide.empty()) wide += u'\\';
    wide += subKey;
    return Open(start.base, wide);
}

bool TRegistry::Open(HKEY base, const std::u16string& path) {
    HKEY key = nullptr;
    if (!OpenPath(base, path, hooks_, key)) return false;
    CloseKey();
    currentKey_ = key;
    return true;
}

void TRegistry::GetKeyNames(TStrings<char>& list) { ListKeys(list); }

TRegistry::ExactNames TRegistry::ListKeys(TStrings<char>& list) {
    list.Clear();
    ExactNames exact;
    if (currentKey_ == nullptr) return exact;

    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(currentKey_, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return exact;
    }
    if (hooks_ != nullptr) hooks_->AfterCount(count);

    // The buffer also grows when a name does not fit: the longest length is a hint, and
    // the native calls can make longer names than it allows for.
    std::u16string buffer(std::max<size_t>(size_t{longest} + 1, 64), u'\0');
    KeyName name;
    for (DWORD index = 0; index < count; ++index) {
        if (!FetchKeyName(currentKey_, index, buffer, name)) break;
        AnsiString spelling = UnicodeToAnsi(name);
        // Where the spelling lost or changed a character, only the name itself opens the key.
        if (AnsiToUnicode(spelling) != name) exact.kept_.push_back({index, name});
        list.Add(std::move(spelling));
    }
    if (hooks_ != nullptr) hooks_->AfterListing(list);
    return exact;
}

TRegistry::KeyName TRegistry::ExactNames::Of(size_t index, const AnsiString& spelling) const {
    const auto kept = std::lower_bound(kept_.begin(), kept_.end(), index,
                                       [](const Kept& k, size_t at) { return k.index < at; });
    if (kept != kept_.end() && kept->index == index) return kept->name;
    return AnsiToUnicode(spelling);
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
    if (currentKey_ == nullptr) {
        throw ERegistryException(u"Cannot read " + Describe(name) + u": no registry key is open");
    }

    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(currentKey_, name.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    if (size == 0) return {};
    if (!IsText(type)) throw NotTextError(name, type);

    // The value may change between the size query and the read: a grown value answers
    // ERROR_MORE_DATA with its new size, and the read is repeated with a larger buffer.
    std::string buffer;
    for (int attempt = 1;; ++attempt) {
        if (hooks_ != nullptr) hooks_->BeforeDataRead(name, type, size);
        buffer.assign(size, '\0');
        DWORD got = size;
        const LONG result = RegQueryValueExA(currentKey_, name.c_str(), nullptr, &type,
                                             reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (result == ERROR_SUCCESS) {
            size = std::min<DWORD>(got, static_cast<DWORD>(buffer.size()));
            break;
        }
        if (result == ERROR_MORE_DATA && attempt < kMaxReadAttempts) {
            size = std::max<DWORD>(got, size + size / 2 + 1);
            continue;
        }
        throw ERegistryException(u"Cannot read the data of " + Describe(name) + u" (error " +
                                 IntToStr<char16_t>(result) + u")");
    }

    // The same checks again, as the value may also have changed type or been emptied.
    if (size == 0) return {};
    if (!IsText(type)) throw NotTextError(name, type);
    buffer.resize(size);
    const size_t nul = buffer.find('\0');
    if (nul != std::string::npos) buffer.resize(nul);
    return buffer;
}

void TRegistry::CloseKey() {
    if (currentKey_ != nullptr) {
        RegCloseKey(currentKey_);
        currentKey_ = nullptr;
    }
}

}  // namespace vcl
