#include "lister/scan_root.h"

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
    // Each name also as the registry holds it, where that is not what the spelling converts
    // back to: the listed spelling can be another key's name, where the code page lacks a
    // character of it.
    const vcl::TRegistry::ExactNames exact = registry.ListKeys(names);
    registry.CloseKey();

    // A snapshot: the names are all fetched before any value is read.
    for (int index = 0; index < names.Count(); ++index) {
        const vcl::AnsiString spelling = names.Get(index);
        const vcl::AnsiString guid = guidtag::NormalizeGuidText(spelling);
        if (!guidtag::IsGuidCandidate(guid)) continue;

        vcl::AnsiString value;
        // Opened by the listed key's own name: a bare GUID's key has no braces.
        if (registry.OpenKeyReadOnly(rootPath, exact.Of(static_cast<size_t>(index), spelling))) {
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
