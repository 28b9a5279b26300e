// The GUID rules on arbitrary text, in both character widths. The same bytes are read as
// ANSI characters and, widened one by one, as UTF-16 code units, so positions agree and the
// two widths must agree on everything: wrapping, acceptance, tag and error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "guidtag/guidtag.h"

namespace {

constexpr const char* kTags[] = {"RES!  ",  "MSFT  ",  "NCS   ",  "RFCTIM",  "RFCDCE",
                                 "RFCMD5",  "RFCRND",  "RFCSHA",  "RFCv0!",  "RFCv6!",
                                 "RFCv7!",  "RFCv8!",  "RFCv9!",  "RFCv10!", "RFCv11!",
                                 "RFCv12!", "RFCv13!", "RFCv14!", "RFCv15!"};

int HexValue(std::uint32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// The tag table read the other way round: from the two digit values to the text.
std::string ExpectedTag(int version, int variant) {
    if (variant >= 14) return "RES!  ";
    if (variant >= 12) return "MSFT  ";
    if (variant < 8) return "NCS   ";
    switch (version) {
        case 1: return "RFCTIM";
        case 2: return "RFCDCE";
        case 3: return "RFCMD5";
        case 4: return "RFCRND";
        case 5: return "RFCSHA";
        default: return "RFCv" + std::to_string(version) + "!";
    }
}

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

    const bool wrap = text.size() >= 14 && text[8] == CharT('-') && text[13] == CharT('-');
    const std::basic_string<CharT> expected =
        wrap ? CharT('{') + text + CharT('}') : std::basic_string<CharT>(text);
    FUZZ_CHECK(guid == expected, fuzz::Show(ToUtf16(text)));

    out.guid = ToUtf16(guid);
    out.accepted = guidtag::IsGuidCandidate(guid);
    FUZZ_CHECK(out.accepted == (!guid.empty() && guid[0] == CharT('{')), fuzz::Show(out.guid));
    if (!out.accepted) return out;

    try {
        const std::basic_string<CharT> tag = guidtag::GuidTag(guid);
        out.tag = ToUtf16(tag);
        out.line = ToUtf16(guidtag::FormatTaggedLine(tag, guid, trailing));
    } catch (const vcl::EConvertError& e) {
        out.error = e.Message();
    }
    return out;
}

// The text "$" plus the character at the 1-based position, as the error names it.
std::u16string DigitText(const std::u16string& guid, size_t position) {
    std::u16string text = u"$";
    if (guid.size() >= position) text += guid[position - 1];
    return text;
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
    if (!w.accepted) return 0;
    FUZZ_CHECK(a.tag.has_value() == w.tag.has_value(), shown);

    const int version = w.guid.size() >= 16 ? HexValue(w.guid[15]) : -1;
    const int variant = w.guid.size() >= 21 ? HexValue(w.guid[20]) : -1;
    if (w.tag) {
        FUZZ_CHECK(version >= 0 && variant >= 0, shown);
        const std::string tag(w.tag->begin(), w.tag->end());
        bool known = false;
        for (const char* t : kTags) known = known || tag == t;
        FUZZ_CHECK(known, tag);
        FUZZ_CHECK(tag == ExpectedTag(version, variant), shown + " gave " + tag);
        FUZZ_CHECK(*a.tag == *w.tag, shown);
        FUZZ_CHECK(w.line == *w.tag + u" " + w.guid + u" " + wideTrailing, shown);
        if (ascii) FUZZ_CHECK(a.line == w.line, shown);
        return 0;
    }

    // The version digit is converted first, so it is the one named when it is bad.
    FUZZ_CHECK(version < 0 || variant < 0, shown);
    const size_t position = version < 0 ? 16 : 21;
    const std::u16string expected =
        u"'" + DigitText(w.guid, position) + u"' is not a valid integer value";
    FUZZ_CHECK(*w.error == expected, shown + ": " + fuzz::Show(*w.error));
    // The ANSI width names the same character, read through the code page.
    const std::u16string ansiExpected =
        u"'" + DigitText(a.guid, position) + u"' is not a valid integer value";
    FUZZ_CHECK(*a.error == ansiExpected, shown + ": " + fuzz::Show(*a.error));
    if (ascii) FUZZ_CHECK(*a.error == *w.error, shown);
    return 0;
}
