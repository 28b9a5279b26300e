#include "vcl/win32/registry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/unicode.h"
#include "vcl/win32/counted_key.h"
#include "vcl/win32/registry_test_hooks.h"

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

// The name of the subkey at index. The buffer grows while the name does not fit; false when
// the name cannot be fetched.
bool FetchKeyName(HKEY key, DWORD index, std::string& buffer, AnsiString& name) {
    for (;;) {
        auto length = static_cast<DWORD>(buffer.size());
        const LONG result =
            RegEnumKeyExA(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_SUCCESS) {
            name.assign(buffer.data(), std::min<size_t>(length, buffer.size()));
            return true;
        }
        if (result != ERROR_MORE_DATA || buffer.size() >= kMaxNameBuffer) return false;
        buffer.resize(buffer.size() * 2);
    }
}

LONG OpenByPath(HKEY base, const std::u16string& subKey, REGSAM access, HKEY* key) {
    return RegOpenKeyExW(base, reinterpret_cast<const wchar_t*>(subKey.c_str()), 0, access, key);
}

// Opens subKey below base with the first of the read requests that is granted, each one
// shown to the hooks first.
bool OpenFirstGranted(HKEY base, const AnsiString& subKey,
                      LONG (*open)(HKEY, const std::u16string&, REGSAM, HKEY*),
                      RegistryTestHooks* hooks, HKEY& key) {
    const std::u16string wideSubKey = AnsiToUnicode(subKey);
    for (const REGSAM access : kReadRequests) {
        if (hooks != nullptr) hooks->BeforeOpen(base, subKey, access);
        const LONG result = open(base, wideSubKey, access, &key);
        if (result == ERROR_SUCCESS) return true;
        // A missing key stays missing whatever we ask for.
        if (result != ERROR_ACCESS_DENIED) return false;
    }
    return false;
}

}  // namespace

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    rootKey_ = root;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& path) {
    std::string_view relative(path);
    HKEY base = currentKey_ != nullptr ? currentKey_ : rootKey_;
    if (!relative.empty() && relative.front() == '\\') {
        base = rootKey_;
        relative.remove_prefix(1);
    }
    if (!relative.empty() && relative.back() == '\\') relative.remove_suffix(1);

    HKEY key = nullptr;
    const size_t nul = relative.find('\0');
    if (nul == std::string_view::npos) {
        if (!OpenFirstGranted(base, AnsiString(relative), OpenByPath, hooks_, key)) return false;
    } else {
        // A path call would end the name at its NUL and open the key that the part before it
        // names, or none. The levels above the name that holds the NUL open by path, and the
        // rest by its counted name below them.
        const size_t slash = relative.rfind('\\', nul);
        const std::string_view levels =
            slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
        const std::string_view counted =
            slash == std::string_view::npos ? relative : relative.substr(slash + 1);
        HKEY parent = nullptr;
        if (!OpenFirstGranted(base, AnsiString(levels), OpenByPath, hooks_, parent)) return false;
        // An empty path below a predefined root gives back the root itself, which is not ours
        // to close.
        const std::unique_ptr<HKEY__, LONG(WINAPI*)(HKEY)> closeParent(
            parent != base ? parent : nullptr, RegCloseKey);
        if (!OpenFirstGranted(parent, AnsiString(counted), detail::OpenCountedKey, hooks_, key)) {
            return false;
        }
    }
    CloseKey();
    currentKey_ = key;
    return true;
}

void TRegistry::GetKeyNames(TStrings<char>& list) {
    list.Clear();
    if (currentKey_ == nullptr) return;

    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyA(currentKey_, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    if (hooks_ != nullptr) hooks_->AfterCount(count);

    // The longest length may be counted in UTF-16 units while ANSI names can take more
    // bytes, so the buffer also grows when a name does not fit.
    std::string buffer(std::max<size_t>(size_t{longest} + 1, 64), '\0');
    AnsiString name;
    for (DWORD index = 0; index < count; ++index) {
        if (!FetchKeyName(currentKey_, index, buffer, name)) break;
        list.Add(name);
    }
    if (hooks_ != nullptr) hooks_->AfterListing(list);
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
    if (hooks_ != nullptr) hooks_->BeforeDataRead(name, type, size);

    // The value may change between the size query and the read: a grown value answers
    // ERROR_MORE_DATA with its new size, and the read is repeated with a larger buffer.
    std::string buffer;
    for (int attempt = 1;; ++attempt) {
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
