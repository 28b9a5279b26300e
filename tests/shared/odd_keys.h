// Registry keys whose names or values the path calls of Win32 cannot spell, or that break a
// line, or that the ANSI code page cannot spell: a NUL inside a name, a CR or LF inside a
// name, CR LF inside a default value, and names with characters that Windows-1252 lacks
// (Cyrillic, a full-width digit, a character outside the BMP), which the ANSI calls spell
// with "?" or a look-alike, some of them as the name of another key. Names with a NUL are
// made through the native API with counted names, in the test's own prefix, and removed the
// same way, as no path call can name them. Shared by the scan's tests and the lister's
// end-to-end tests.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Exported by ntdll; declared only in the driver kit's headers.
extern "C" NTSTATUS NTAPI NtCreateKey(PHANDLE key, ACCESS_MASK access,
                                      POBJECT_ATTRIBUTES attributes, ULONG titleIndex,
                                      PUNICODE_STRING keyClass, ULONG options, PULONG disposition);
extern "C" NTSTATUS NTAPI NtOpenKey(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes);
extern "C" NTSTATUS NTAPI NtDeleteKey(HANDLE key);

namespace regtest {

// A leaf key made below parent under its exact counted name, deleted again when the object
// goes. A leftover of the same name from an aborted run is deleted first.
class CountedKey {
public:
    CountedKey(HKEY parent, std::wstring name) : name_(std::move(name)) {
        HANDLE leftover = nullptr;
        if (NT_SUCCESS(Native(parent, DELETE, false, leftover))) {
            NtDeleteKey(leftover);
            NtClose(leftover);
        }
        const NTSTATUS status = Native(parent, KEY_ALL_ACCESS, true, handle_);
        if (!NT_SUCCESS(status)) {
            throw std::runtime_error("NtCreateKey failed with status " + std::to_string(status));
        }
    }
    CountedKey(const CountedKey&) = delete;
    CountedKey& operator=(const CountedKey&) = delete;
    ~CountedKey() {
        NtDeleteKey(handle_);
        NtClose(handle_);
    }

    HKEY Handle() const { return static_cast<HKEY>(handle_); }

    // A string default value as the system stores it, with its closing NUL.
    void SetDefault(const std::wstring& text) const {
        const LONG result = RegSetValueExW(Handle(), nullptr, 0, REG_SZ,
                                           reinterpret_cast<const BYTE*>(text.c_str()),
                                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        if (result != ERROR_SUCCESS) throw std::runtime_error("cannot set a default value");
    }

private:
    NTSTATUS Native(HKEY parent, ACCESS_MASK access, bool create, HANDLE& key) const {
        UNICODE_STRING counted;
        counted.Buffer = const_cast<wchar_t*>(name_.data());
        counted.Length = static_cast<USHORT>(name_.size() * sizeof(wchar_t));
        counted.MaximumLength = counted.Length;
        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE, parent, nullptr);
        ULONG disposition = 0;
        return create ? NtCreateKey(&key, access, &attributes, 0, nullptr, 0, &disposition)
                      : NtOpenKey(&key, access, &attributes);
    }

    std::wstring name_;
    HANDLE handle_ = nullptr;
};

// One key of the set below: its name, its default value (none: no default value), whether
// it is odd, that is made only on request, and its name as the lister spells it in
// Windows-1252 where that differs (empty: the name itself).
struct FixtureKey {
    std::wstring name;
    std::optional<std::wstring> value;
    bool odd;
    std::wstring spelled{};

    const std::wstring& Spelled() const { return spelled.empty() ? name : spelled; }
};

// In the registry's order. Every name is a GUID followed, for some odd ones, by more text;
// each odd key sorts right after the key before it in this list. Each set has GUIDs of its
// own, so that the keys of two sets can stand in one listing; the NUL-named key of set 0 is
// {00000000-0000-4000-8000-000000000001}, a NUL, "hidden".
inline std::vector<FixtureKey> OddKeyFixtures(int set = 0) {
    using namespace std::string_literals;
    const std::wstring first =
        L"{0000000" + std::to_wstring(set % 10) + L"-0000-4000-8000-00000000000";
    return {
        {first + L"0}", L"before", false},
        {first + L"1}\0hidden"s, L"hidden value", true},
        {first + L"2}", L"value of the key before the NUL", false},
        // Named by the key above and a NUL: opened by the part before the NUL, the line would
        // show that key's value instead of none.
        {first + L"2}\0shadow"s, std::nullopt, true},
        {first + L"3}", L"first line\r\nsecond line", true},
        {first + L"4}\nline feed", L"name with LF", true},
        {first + L"5}\rcarriage return", L"name with CR", true},
        // Spelled "?" in Windows-1252 as the key before it is named: opened by that spelling,
        // the line would show that key's value.
        {first + L"6}?", L"question mark key", false},
        {first + L"6}\u0416", L"cyrillic own value", true, first + L"6}?"},
        // A character outside the BMP: two UTF-16 units, neither in the code page.
        {first + L"7}\U0001F600", L"outside the BMP", true, first + L"7}??"},
        // No key has the spelling: opened by it, the line would show the error marker.
        {first + L"8}\u0416", L"cyrillic alone", true, first + L"8}?"},
        {first + L"9}", L"after", false},
        // A full-width 9, which the system's conversion would make the key above: the line
        // would show that key's name.
        {first + L"\uFF19}", L"full-width look-alike", true, first + L"?}"},
    };
}

// The keys of OddKeyFixtures below a key of HKEY_CLASSES_ROOT (kept under the machine's
// classes key): the ordinary ones from the start, the odd ones on request. Everything made
// is removed when the object goes.
class OddKeys {
public:
    explicit OddKeys(const std::wstring& root, int set = 0) : fixtures_(OddKeyFixtures(set)) {
        const std::wstring path = L"Software\\Classes\\" + root;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &root_) !=
            ERROR_SUCCESS) {
            throw std::runtime_error("cannot open a scan root to add keys");
        }
        for (const FixtureKey& fixture : fixtures_) {
            if (fixture.odd) continue;
            HKEY key = nullptr;
            if (RegCreateKeyExW(root_, fixture.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr) != ERROR_SUCCESS) {
                throw std::runtime_error("cannot create an ordinary key");
            }
            ordinary_.push_back(fixture.name);
            const std::wstring& text = *fixture.value;
            const LONG set =
                RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
            if (set != ERROR_SUCCESS) throw std::runtime_error("cannot set a default value");
        }
    }
    OddKeys(const OddKeys&) = delete;
    OddKeys& operator=(const OddKeys&) = delete;
    ~OddKeys() {
        RemoveOddKeys();
        for (const std::wstring& name : ordinary_) RegDeleteKeyW(root_, name.c_str());
        RegCloseKey(root_);
    }

    void MakeOddKeys() {
        for (const FixtureKey& fixture : fixtures_) {
            if (!fixture.odd) continue;
            odd_.push_back(std::make_unique<CountedKey>(root_, fixture.name));
            if (fixture.value) odd_.back()->SetDefault(*fixture.value);
        }
    }
    void RemoveOddKeys() {
        while (!odd_.empty()) odd_.pop_back();
    }

private:
    std::vector<FixtureKey> fixtures_;
    HKEY root_ = nullptr;
    std::vector<std::wstring> ordinary_;
    std::vector<std::unique_ptr<CountedKey>> odd_;
};

// The lines a listing should hold once the odd keys of the given sets are made, from the
// lines it held without them: each odd key's line, as line() gives it, right after the line
// of the key before it. Throws when an ordinary key's line is not in the listing exactly once.
template <class Line, class MakeLine>
std::vector<Line> WithOddKeyLines(const std::vector<Line>& without, std::vector<int> sets,
                                  MakeLine line) {
    std::vector<FixtureKey> fixtures;
    for (const int set : sets) {
        const std::vector<FixtureKey> more = OddKeyFixtures(set);
        fixtures.insert(fixtures.end(), more.begin(), more.end());
    }
    std::vector<Line> expected;
    for (const Line& shown : without) {
        expected.push_back(shown);
        for (size_t i = 0; i < fixtures.size(); ++i) {
            if (fixtures[i].odd || shown != line(fixtures[i])) continue;
            for (size_t j = i + 1; j < fixtures.size() && fixtures[j].odd; ++j) {
                expected.push_back(line(fixtures[j]));
            }
        }
    }
    for (const FixtureKey& fixture : fixtures) {
        if (fixture.odd) continue;
        size_t found = 0;
        for (const Line& shown : without) found += shown == line(fixture) ? 1 : 0;
        if (found != 1) throw std::runtime_error("an ordinary key's line is not listed once");
    }
    return expected;
}

}  // namespace regtest
