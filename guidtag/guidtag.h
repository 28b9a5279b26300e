// The GUID rules that both programs share: wrapping a bare GUID in braces, the acceptance
// test, the tag read off the version digit (position 16 of the braced text) and the
// variant digit (position 21), and the layout of a result line.
//
// One implementation for both character widths: char for the lister's ANSI registry
// names, char16_t for the annotator's UTF-16 text. Positions count characters from 1.
// Every character compared is ASCII, so both widths give the same results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vcl/sysutils.h"

namespace guidtag {

template <class CharT>
using Text = std::basic_string<CharT>;
template <class CharT>
using TextView = std::basic_string_view<CharT>;

// A text of at least 14 characters whose 9th and 14th are "-" comes back in braces;
// anything else comes back as it is. Nothing else is looked at.
template <class CharT>
Text<CharT> NormalizeGuidText(TextView<CharT> text) {
    if (text.size() >= 14 && text[8] == CharT('-') && text[13] == CharT('-')) {
        Text<CharT> braced;
        braced.reserve(text.size() + 2);
        braced += CharT('{');
        braced += text;
        braced += CharT('}');
        return braced;
    }
    return Text<CharT>(text);
}

// True when the text's first character is "{".
template <class CharT>
bool IsGuidCandidate(TextView<CharT> text) {
    return !text.empty() && text.front() == CharT('{');
}

namespace detail {

// "$" and the character at the 1-based position (just "$" past the end), converted as a
// hexadecimal number; fails with the conversion error naming that text.
template <class CharT>
std::int32_t DigitAt(TextView<CharT> text, size_t position) {
    Text<CharT> hex(1, CharT('$'));
    if (text.size() >= position) hex += text[position - 1];
    return vcl::StrToInt(TextView<CharT>(hex));
}

constexpr size_t kVersionPosition = 16;
constexpr size_t kVariantPosition = 21;

}  // namespace detail

// The 6- or 7-character tag of an accepted GUID text. Both digits are converted, the
// version first, before the tag is chosen, so a bad version digit fails every text.
template <class CharT>
Text<CharT> GuidTag(TextView<CharT> text) {
    const std::int32_t version = detail::DigitAt(text, detail::kVersionPosition);
    const std::int32_t variant = detail::DigitAt(text, detail::kVariantPosition);

    std::string tag;
    if (variant >= 14) {
        tag = "RES!  ";
    } else if (variant >= 12) {
        tag = "MSFT  ";
    } else if (variant < 8) {
        tag = "NCS   ";
    } else {
        static constexpr const char* kKnownVersions[] = {"", "TIM", "DCE", "MD5", "RND", "SHA"};
        tag = "RFC";
        if (version >= 1 && version <= 5) {
            tag += kKnownVersions[version];
        } else {
            tag += 'v';
            tag += std::to_string(version);
            tag += '!';
        }
    }
    return Text<CharT>(tag.begin(), tag.end());
}

// tag, " ", GUID text, " ", trailing text, joined unchanged.
template <class CharT>
Text<CharT> FormatTaggedLine(TextView<CharT> tag, TextView<CharT> guid, TextView<CharT> trailing) {
    Text<CharT> line;
    line.reserve(tag.size() + guid.size() + trailing.size() + 2);
    line += tag;
    line += CharT(' ');
    line += guid;
    line += CharT(' ');
    line += trailing;
    return line;
}

// Overloads for owning strings, so that callers need not spell the view type.
template <class CharT>
Text<CharT> NormalizeGuidText(const Text<CharT>& text) {
    return NormalizeGuidText(TextView<CharT>(text));
}
template <class CharT>
bool IsGuidCandidate(const Text<CharT>& text) {
    return IsGuidCandidate(TextView<CharT>(text));
}
template <class CharT>
Text<CharT> GuidTag(const Text<CharT>& text) {
    return GuidTag(TextView<CharT>(text));
}
template <class CharT>
Text<CharT> FormatTaggedLine(const Text<CharT>& tag, const Text<CharT>& guid,
                             const Text<CharT>& trailing) {
    return FormatTaggedLine(TextView<CharT>(tag), TextView<CharT>(guid), TextView<CharT>(trailing));
}

}  // namespace guidtag
