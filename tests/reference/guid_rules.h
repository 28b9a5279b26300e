// The GUID tagging rules written out a second time, plainly and by table, for tests and fuzz
// targets to judge the real rules against. Kept apart from guidtag/ on purpose: nothing here
// calls it, and it reads the digits and picks the tag by lookup instead of by branches, so a
// slip in one is unlikely to be repeated in the other. Any character type; positions count
// from 1, as the rules do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace reference {

// A bare GUID (9th and 14th characters "-", at least 14 in all) gets braces; nothing else.
template <class CharT>
std::basic_string<CharT> Braced(const std::basic_string<CharT>& text) {
    const bool bare = text.size() >= 14 && text[8] == CharT('-') && text[13] == CharT('-');
    if (!bare) return text;
    return CharT('{') + text + CharT('}');
}

template <class CharT>
bool Accepted(const std::basic_string<CharT>& guid) {
    return !guid.empty() && guid[0] == CharT('{');
}

// The value of a hexadecimal digit, found by its place in the digit list, or none.
template <class CharT>
std::optional<int> DigitValue(CharT c) {
    constexpr char kLower[] = "0123456789abcdef";
    constexpr char kUpper[] = "0123456789ABCDEF";
    const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<CharT>>(c));
    for (int v = 0; v < 16; ++v) {
        if (code == static_cast<unsigned char>(kLower[v]) ||
            code == static_cast<unsigned char>(kUpper[v])) {
            return v;
        }
    }
    return std::nullopt;
}

// The family each variant digit value belongs to; "RFC" stands for the tags of the next table.
inline constexpr const char* kFamilyOfVariant[16] = {
    "NCS   ", "NCS   ", "NCS   ", "NCS   ", "NCS   ", "NCS   ", "NCS   ", "NCS   ",
    "RFC",    "RFC",    "RFC",    "RFC",    "MSFT  ", "MSFT  ", "RES!  ", "RES!  "};

// The tag of the RFC 4122 variant for each version digit value.
inline constexpr const char* kRfcTagOfVersion[16] = {
    "RFCv0!", "RFCTIM", "RFCDCE",  "RFCMD5",  "RFCRND",  "RFCSHA",  "RFCv6!",  "RFCv7!",
    "RFCv8!", "RFCv9!", "RFCv10!", "RFCv11!", "RFCv12!", "RFCv13!", "RFCv14!", "RFCv15!"};

// What tagging an accepted GUID text gives: the tag, or the text the failed conversion
// names ("$" and the offending character, or "$" alone past the end).
template <class CharT>
struct TagOutcome {
    std::basic_string<CharT> tag;
    std::optional<std::basic_string<CharT>> badDigitText;
};

template <class CharT>
TagOutcome<CharT> Tag(const std::basic_string<CharT>& guid) {
    TagOutcome<CharT> out;
    std::optional<int> digit[2];
    const size_t positions[2] = {16, 21};  // the version digit, then the variant digit
    for (int k = 0; k < 2; ++k) {
        std::basic_string<CharT> text(1, CharT('$'));
        if (guid.size() >= positions[k]) text += guid[positions[k] - 1];
        if (text.size() == 2) digit[k] = DigitValue(text[1]);
        if (!digit[k]) {
            out.badDigitText = text;
            return out;
        }
    }
    const std::string family = kFamilyOfVariant[*digit[1]];
    const std::string tag = family == "RFC" ? kRfcTagOfVersion[*digit[0]] : family;
    out.tag.assign(tag.begin(), tag.end());
    return out;
}

}  // namespace reference
