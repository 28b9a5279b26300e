// Read-only access to the registry, one current key at a time. The lister works on ANSI
// text, so paths, names and values are ANSI strings here; the wrapper itself speaks to the
// system through the wide calls wherever an ANSI call would lose a character. Subkeys are
// listed through the wide call and spelled in the code page afterwards, and a listed key
// opens again by the name the registry holds, never by its spelling, which can be another
// key's name. Paths convert from the code page as the system would, but are not held to the
// MAX_PATH characters that the system's ANSI open allows, which a key name of the longest
// allowed length below a scan root already exceeds.
// It only ever asks for read rights: a key that grants less than full read access is still
// opened with whatever read rights it grants, down to querying values alone.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "vcl/classes.h"
#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace vcl {

class RegistryTestHooks;

// A value that exists but cannot be read as text, or a read with no key open.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    // A subkey's name exactly as the registry holds it: UTF-16, whatever its characters,
    // NULs included.
    using KeyName = std::u16string;
    // What opens each subkey of a listing: most names are what their spelling converts back
    // to (AnsiToUnicode), so only the names of the others are kept, each by its place in the
    // list. A listing of many keys then holds each name once, as its spelling.
    class ExactNames {
    public:
        // The name that opens the subkey listed at index as spelling, and no other subkey.
        KeyName Of(size_t index, const AnsiString& spelling) const;

    private:
        friend class TRegistry;
        struct Kept {
            size_t index;
            KeyName name;
        };
        // In the order of the listing.
        std::vector<Kept> kept_;
    };

    // Starts at HKEY_CURRENT_USER with no key open.
    TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    // Closes the current key, if any.
    ~TRegistry();

    HKEY RootKey() const { return rootKey_; }
    // A new root closes the current key: relative paths would otherwise still lead below
    // the old root. The root handle itself is the caller's and is never closed here.
    void SetRootKey(HKEY root);

    // The open key, or nullptr when none is open.
    HKEY CurrentKey() const { return currentKey_; }

    // A path with a leading backslash starts at RootKey; any other path starts at the
    // current key (at RootKey when none is open). One trailing backslash is ignored.
    // Asks for KEY_READ, then READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS,
    // then KEY_QUERY_VALUE, and keeps the first that is granted. On success the key becomes
    // the current key and the previous one is closed. False when the key does not exist or
    // every request is refused; then nothing changes.
    // A name that holds a NUL is opened by its whole counted name, never as the key that the
    // part before the NUL names: the levels above it open by path as usual, the rest through
    // the native call, with the same requests. Where the native call refuses the handle of
    // those levels (a predefined root, when the NUL stands in the path's first level), the
    // open fails.
    bool OpenKeyReadOnly(const AnsiString& path);
    // The same for the subkey named exactly subKey (as ListKeys gives it) below the key
    // that path names: the way to open a listed key, whatever its name holds.
    bool OpenKeyReadOnly(const AnsiString& path, const KeyName& subKey);

    // Empties the list, then adds the names of the current key's direct subkeys in the
    // registry's enumeration order. The number of subkeys is taken once, up front. The
    // list stays empty when no key is open or the subkeys cannot be counted. When a name
    // cannot be fetched (the key grants no right to enumerate, or subkeys vanish while
    // they are fetched) listing stops there and the list keeps the names fetched before.
    // Each name is spelled in the ANSI code page, a character that the code page does not
    // hold exactly as "?" (UnicodeToAnsi), so two keys can share a spelling.
    void GetKeyNames(TStrings<char>& list);
    // The same listing into list, and what opens each subkey listed.
    ExactNames ListKeys(TStrings<char>& list);

    // The value's text, for a string or expandable string: its characters up to the first
    // NUL, with %references% left as stored. The empty text when the value does not exist
    // (its size cannot be queried) or holds no data, whatever its type. Throws
    // ERegistryException when the value holds data of another type, when its data cannot
    // be fetched, or when no key is open. The empty name stands for the default value.
    AnsiString ReadString(const AnsiString& name);

    // Closes the current key, if one is open; afterwards no key is current.
    void CloseKey();

    // For tests only: hooks called at the points RegistryTestHooks names; nullptr for none.
    // The hooks stay the caller's.
    void SetTestHooks(RegistryTestHooks* hooks) { hooks_ = hooks; }

private:
    // Where a path starts and the path without its backslashes at either end.
    struct Start {
        HKEY base;
        std::string_view relative;
    };
    Start StartOf(std::string_view path) const;
    bool Open(HKEY base, const std::u16string& path);

    HKEY rootKey_ = HKEY_CURRENT_USER;
    HKEY currentKey_ = nullptr;
    RegistryTestHooks* hooks_ = nullptr;
};

}  // namespace vcl
