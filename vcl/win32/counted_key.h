// Opening a registry key by its counted name. The system's path-based calls end a name at
// its first NUL, so a key whose name holds one would open as the key that the part before
// the NUL names, or as none; the native call takes the name with its length. Only the
// registry wrapper uses it.
#pragma once

#include <windows.h>

#include <string_view>

namespace vcl::detail {

// Opens the key name below parent, with the name's every character, NULs included. parent
// must be a key handle of the system: a predefined root (HKEY_CLASSES_ROOT and the like) is
// refused, as the native call knows nothing of it. A Win32 error code: ERROR_SUCCESS,
// ERROR_ACCESS_DENIED when the rights are refused, another code when the key does not open.
LONG OpenCountedKey(HKEY parent, std::wstring_view name, REGSAM access, HKEY* key);

}  // namespace vcl::detail
