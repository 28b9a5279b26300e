// The GUID rules on arbitrary text, in both character widths, against the rules written out
// by table (tests/reference/guid_rules.h): wrapping, acceptance, the tag from the two digit
// positions, the line layout and the conversion error's text. The same bytes are read as
// ANSI characters and, widened one by one, as UTF-16 code units, so positions agree and the
// two widths must agree on everything.
// Not checked here: code units above U+00FF in the UTF-16 width (annotation_fuzz feeds
// those), and the code page itself (unicode_fuzz).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "guidtag/guidtag.h"
#include "tests/reference/guid_rules.h"

namespace {

struct Outcome {
    std::u16string guid;
    bool accepted = false;
    std::optional<std::u16string> tag;    // set when tagging succeeded
    std::optional<std::u16string> error;  // the conversion error's message otherwise
    std::u16string line;
};

template <class CharT>
std::u16string ToUtf16(const std::basic_string<CharT>& text) {
    if constexpr (sizeof(CharT) == 1) {
        return vcl::AnsiToUnicode(text);
    } else {
        return text;
    }
}

template <class CharT>
Outcome Run(const std::basic_string<CharT>& text, const std::basic_string<CharT>& trailing) {
    Outcome out;
    const std::basic_string<CharT> guid = guidtag::NormalizeGuidText(text);
    FUZZ_CHECK(guid == reference::Braced(text), fuzz::Show(ToUtf16(text)));

    out.guid = ToUtf16(guid);
    out.accepted = guidtag::IsGuidCandidate(guid);
    FUZZ_CHECK(out.accepted == reference::Accepted(guid), fuzz::Show(out.guid));
    if (!out.accepted) return out;

    const reference::TagOutcome<CharT> expected = reference::Tag(guid);
    try {
        const std::basic_string<CharT> tag = guidtag::GuidTag(guid);
        FUZZ_CHECK(!expected.badDigitText, fuzz::Show(out.guid) + " tagged");
        FUZZ_CHECK(tag == expected.tag, fuzz::Show(out.guid) + " gave " + fuzz::Show(ToUtf16(tag)));
        out.tag = ToUtf16(tag);
        out.line = ToUtf16(guidtag::FormatTaggedLine(tag, guid, trailing));
        FUZZ_CHECK(out.line == *out.tag + u" " + out.guid + u" " + ToUtf16(trailing),
                   fuzz::Show(out.line));
    } catch (const vcl::EConvertError& e) {
        FUZZ_CHECK(expected.badDigitText.has_value(), fuzz::Show(out.guid) + " failed");
        const std::u16string message =
            u"'" + ToUtf16(*expected.badDigitText) + u"' is not a valid integer value";
        FUZZ_CHECK(e.Message() == message, fuzz::Show(out.guid) + ": " + fuzz::Show(e.Message()));
        out.error = e.Message();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // The candidate text, then after a NUL the trailing text of the line.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string narrow(input.substr(0, cut));
    const std::string narrowTrailing(cut == std::string_view::npos ? "" : input.substr(cut + 1));
    const std::u16string wide(narrow.begin(), narrow.end());
    const std::u16string wideTrailing(narrowTrailing.begin(), narrowTrailing.end());
    bool ascii = true;
    for (unsigned char c : input) ascii = ascii && c < 0x80;

    const Outcome a = Run(narrow, narrowTrailing);
    const Outcome w = Run(wide, wideTrailing);
    const std::string shown = fuzz::Show(w.guid);
    FUZZ_CHECK(a.accepted == w.accepted, shown);
    FUZZ_CHECK(a.tag.has_value() == w.tag.has_value(), shown);
    FUZZ_CHECK(a.tag == w.tag, shown);
    if (ascii) {
        FUZZ_CHECK(a.line == w.line, shown);
        FUZZ_CHECK(a.error == w.error, shown);
    }
    return 0;
}
