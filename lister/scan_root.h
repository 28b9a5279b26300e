// The lister's scan of one key under the registry wrapper's root: one tagged line for each
// direct subkey whose name is a GUID, with the subkey's default value or a marker.
#pragma once

#include "vcl/classes.h"
#include "vcl/sysutils.h"
#include "vcl/win32/registry.h"

// The keys under HKEY_CLASSES_ROOT that the lister scans, in its order.
inline constexpr const char* kScanRoots[] = {
    "CLSID",
    "Interface",
    "Record",
    "TypeLib",
    "AppID",
    "SOFTWARE\\Microsoft\\HTMLHelp\\2.0\\LocalReg\\CLSID",
    "Wow6432Node\\DirectShow\\MediaObjects",
};

// Lists the direct subkeys of root (a path below registry.RootKey(), without backslashes
// at either end) into names, then appends to lines one tagged line per GUID-named subkey,
// in the registry's order. Each line shows the name as the ANSI code page spells it and the
// value of that very key, which opens by the name the registry holds, however it is spelled.
// A root that does not open adds nothing and leaves names as it was. Registry failures
// become markers in the lines; the conversion error of a "{" name that holds no GUID ends
// the scan at that name, with the lines before it kept and no key left open. The registry
// must have no key open on entry.
void ScanRoot(vcl::TRegistry& registry, vcl::TStringList<char>& names, const vcl::AnsiString& root,
              vcl::TStrings<char>& lines);
