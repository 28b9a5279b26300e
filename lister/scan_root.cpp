#include "lister/scan_root.h"

#include <vector>

#include "guidtag/guidtag.h"
#include "vcl/unicode.h"

namespace {

constexpr size_t kShownValueLength = 100;

const vcl::AnsiString kNotAString = "<Not a string!>";
const vcl::AnsiString kCannotOpen = "!!! <ERROR> !!!";

// The default value of the open key as the line shows it.
vcl::AnsiString ShownValue(vcl::TRegistry& registry) {
    vcl::AnsiString value;
    try {
        value = registry.ReadString("");
    } catch (...) {
        // Whatever made the read fail, the line still gets written.
        return kNotAString;
    }
    // In a double-byte code page the cut ends before a character that it would split.
    if (value.size() > kShownValueLength) {
        value.resize(vcl::AnsiCutEnd(value, kShownValueLength));
        value += "...";
    }
    return value;
}

}  // namespace

void ScanRoot(vcl::TRegistry& registry, vcl::TStringList<char>& names, const vcl::AnsiString& root,
              vcl::TStrings<char>& lines) {
    const vcl::AnsiString rootPath = "\\" + root + "\\";
    if (!registry.OpenKeyReadOnly(rootPath)) return;
    // Each name also as the registry holds it: the listed spelling can be another key's
    // name, where the code page lacks a character of it.
    std::vector<vcl::TRegistry::KeyName> exactNames;
    registry.GetKeyNames(names, exactNames);
    registry.CloseKey();

    // A snapshot: the names are all fetched before any value is read.
    const int count = names.Count();
    for (int index = 0; index < count; ++index) {
        const vcl::AnsiString listed = names[index];
        const vcl::AnsiString guid = guidtag::NormalizeGuidText(listed);
        if (!guidtag::IsGuidCandidate(guid)) continue;

        vcl::AnsiString value;
        // Opened by the listed key's own name: a bare GUID's key has no braces.
        if (registry.OpenKeyReadOnly(rootPath, exactNames[static_cast<size_t>(index)])) {
            value = ShownValue(registry);
            registry.CloseKey();
        } else {
            value = kCannotOpen;
        }

        // Tagged only now, with the key closed, so that the conversion error leaves no
        // key open behind it.
        lines.Add(guidtag::FormatTaggedLine(guidtag::GuidTag(guid), guid, value));
    }
}
