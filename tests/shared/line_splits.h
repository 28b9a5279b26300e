// How the text of a multi-line edit box splits into lines: only CR LF ends a line, a lone
// CR or LF belongs to its line, and an empty rest after the last CR LF is no line. One
// table for both levels: the line table alone (tests/unit/textlines_test.cpp) and the
// memo's lines over the real EDIT control (tests/windows/memo_lines_test.cpp).
#pragma once

#include <string>
#include <vector>

namespace shared {

struct LineSplit {
    std::u16string text;
    std::vector<std::u16string> lines;
};

inline const std::vector<LineSplit>& LineSplits() {
    static const std::vector<LineSplit> kSplits = {
        {u"", {}},
        {u"\r\n", {u""}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\n\r\n", {u"a", u""}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\rc\r\nd", {u"a\nb\rc", u"d"}},
        {u"a\nb\rc\r\n", {u"a\nb\rc"}},
        {u"\r\r\n\n", {u"\r", u"\n"}},
        {u"\r", {u"\r"}},
        // Surrogate pairs come through as they are.
        {u"\U0001F600:\r\n\U00020BB7", {u"\U0001F600:", u"\U00020BB7"}},
    };
    return kSplits;
}

}  // namespace shared
