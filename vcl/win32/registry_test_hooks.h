// Named points inside TRegistry's work where a test can act on the real registry between
// two of the wrapper's own calls (remove a key, change a value) or note what the wrapper
// asks the system for. Programs never install hooks; without them the wrapper only tests
// a null pointer at each point, next to a registry call that is a round trip to the system.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/classes.h"
#include "vcl/sysutils.h"

namespace vcl {

class RegistryTestHooks {
public:
    virtual ~RegistryTestHooks() = default;

    // Right before each open request, with the path as passed to the system (relative to
    // base, UTF-16) and the rights asked for.
    virtual void BeforeOpen(HKEY /*base*/, const std::u16string& /*path*/, REGSAM /*access*/) {}
    // In GetKeyNames and ListKeys, once the subkeys are counted and before the first name is fetched.
    virtual void AfterCount(DWORD /*count*/) {}
    // When GetKeyNames or ListKeys has fetched the names of a key it could count, before
    // the caller sees them: their spellings.
    virtual void AfterListing(const TStrings<char>& /*names*/) {}
    // In ReadString, once the value's type and size are known, before each read of its data,
    // with the size of the buffer that the read gets (larger after each "more data").
    virtual void BeforeDataRead(const AnsiString& /*name*/, DWORD /*type*/, DWORD /*size*/) {}
};

}  // namespace vcl
