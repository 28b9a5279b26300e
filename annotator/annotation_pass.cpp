#include "annotator/annotation_pass.h"

#include <cstdint>
#include <optional>

#include "guidtag/guidtag.h"
#include "vcl/update_guard.h"

namespace annotator {

void AnnotateLines(vcl::TStrings<char16_t>& lines, const vcl::UnicodeString& startColumnText) {
    vcl::UpdateGuard guard(lines);

    // The entry box cannot change during the pass, so converting at the first colon line
    // and reusing the value is the same as converting at every one. A box without colon
    // lines never converts, and so never complains about the start column.
    std::optional<std::int32_t> startColumn;

    const int count = lines.Count();
    for (int i = 0; i < count; ++i) {
        const vcl::UnicodeString line = lines.Get(i);
        const std::int64_t colon = vcl::Pos(u":", line);
        if (colon == 0) continue;

        if (!startColumn) startColumn = vcl::StrToInt(startColumnText);
        // 64-bit, so that a start column near the bottom of the 32-bit range still takes
        // the whole line instead of wrapping to a negative count.
        const std::int64_t start = *startColumn;
        // Views into the line: the cut and trimmed texts need no strings of their own.
        const std::u16string_view whole(line);
        const std::u16string_view candidate =
            vcl::TrimView(vcl::CopyView(whole, start, colon - start));
        const std::u16string_view trailing =
            vcl::TrimView(vcl::CopyView(whole, colon + 1, static_cast<std::int64_t>(line.size())));

        const vcl::UnicodeString guid = guidtag::NormalizeGuidText(candidate);
        if (!guidtag::IsGuidCandidate(guid)) continue;
        // A brace pattern with asterisks for digits is a template, not a GUID.
        if (vcl::Pos(u"*", guid) > 0) continue;

        const vcl::UnicodeString tag = guidtag::GuidTag(guid);
        lines.Put(i, guidtag::FormatTaggedLine<char16_t>(tag, guid, trailing));
    }
    guard.End();
}

}  // namespace annotator
