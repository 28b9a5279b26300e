#include "vcl/win32/counted_key.h"

#include <winternl.h>

// Exported by ntdll on every Windows, but declared only in the driver kit's headers.
extern "C" NTSTATUS NTAPI NtOpenKey(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes);

namespace vcl::detail {

LONG OpenCountedKey(HKEY parent, std::wstring_view name, REGSAM access, HKEY* key) {
    *key = nullptr;
    // The counted string's length is a byte count in 16 bits.
    if (name.size() > 0x7FFF) return ERROR_INVALID_PARAMETER;
    UNICODE_STRING counted;
    // The call only reads the name; the structure has no const form.
    counted.Buffer = const_cast<wchar_t*>(name.data());
    counted.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    counted.MaximumLength = counted.Length;
    OBJECT_ATTRIBUTES attributes;
    // Key names compare without regard to case, as the path-based calls compare them.
    InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE, parent, nullptr);
    HANDLE opened = nullptr;
    const NTSTATUS status = NtOpenKey(&opened, access, &attributes);
    if (!NT_SUCCESS(status)) return static_cast<LONG>(RtlNtStatusToDosError(status));
    *key = static_cast<HKEY>(opened);
    return ERROR_SUCCESS;
}

}  // namespace vcl::detail
