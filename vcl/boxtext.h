// What a memo writes into its edit box at the end of an update, and how: the text of the
// lines that changed, with stand-ins for the characters a line of the box cannot hold, and
// the choice between rewriting the whole box and replacing only the changed runs of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vcl/textlines.h"

namespace vcl {

// A line the program writes must reach the box whole and stay one line of it. The box
// ends its text at a NUL (it takes a C string), and a CR or LF inside a line can break it
// (a lone LF does in Wine's box, and a CR LF always does). Such a character is shown by
// its picture from Unicode's Control Pictures block, which exists to show control
// characters: a user sees it, and no ANSI code page holds it, so it can never be a real
// character of a name read through the registry's ANSI interface. Text the box already
// held is never touched, lone CR and LF included: only lines added or replaced get these.
constexpr char16_t kNulStandIn = u'\u2400';  // SYMBOL FOR NULL
constexpr char16_t kCrStandIn = u'\u240D';   // SYMBOL FOR CARRIAGE RETURN
constexpr char16_t kLfStandIn = u'\u240A';   // SYMBOL FOR LINE FEED

constexpr char16_t StandIn(char16_t c) {
    switch (c) {
        case u'\0': return kNulStandIn;
        case u'\r': return kCrStandIn;
        case u'\n': return kLfStandIn;
        default: return c;
    }
}

inline void AppendShown(std::u16string& out, std::u16string_view line) {
    const size_t from = out.size();
    out += line;
    for (size_t i = from; i < out.size(); ++i) out[i] = StandIn(out[i]);
}

// Line index as the box shows it: as read when unchanged, with stand-ins when changed.
inline void AppendBoxLine(std::u16string& out, const TextLines<char16_t>& lines, int index) {
    if (lines.Changed(index)) {
        AppendShown(out, lines.Line(index));
    } else {
        out += lines.Line(index);
    }
}

// The whole text the box is to hold; as long as lines.Text().
inline std::u16string BoxText(const TextLines<char16_t>& lines) {
    std::u16string text;
    text.reserve(lines.Size());
    const std::u16string_view lineBreak = u"\r\n";
    for (int i = 0; i < lines.Count(); ++i) {
        AppendBoxLine(text, lines, i);
        if (lines.BreakAfter(i)) text += lineBreak;
    }
    return text;
}

// The text that takes the place of a run's characters in the text as read.
inline std::u16string RunText(const TextLines<char16_t>& lines,
                              const TextLines<char16_t>::Run& run) {
    std::u16string text;
    text.reserve(lines.RunSize(run));
    const std::u16string_view lineBreak = u"\r\n";
    if (run.breakBefore) text += lineBreak;
    for (int i = run.first; i <= run.last; ++i) {
        AppendBoxLine(text, lines, i);
        if (i < run.last) text += lineBreak;
    }
    if (run.breakAfter) text += lineBreak;
    return text;
}

// Whether one WM_SETTEXT of the whole text is cheaper than EM_REPLACESEL of each of the
// runs. Measured in velmora's themed box under Wine with bench/write_cost.exe (tagged
// lines of about 70 characters, box visible; milliseconds):
//
//   lines in box   characters   WM_SETTEXT   1 line replaced   10 appended   10,000 replaced
//          2,000      138,000          145              7-14            18                 -
//         20,000    1,398,000        1,246             12-26            18                 -
//        100,000    7,036,000        5,804             28-35            34               937
//        200,000   14,184,000       11,722             35-43            28               777
//      1,000,000   71,364,000       60,824           171-287           197             1,641
//
// A whole write costs about 0.85 us per character of the text. A replace costs about
// 10 ms, plus 0.19 us for every line of the box (the control walks its line list), plus
// about 1.5 us per character it puts in (1.0 to 2.0 from the smallest to the largest box).
// Both grow with the box, so the crossover stays near 300 runs of a few lines from 200,000
// lines on (about 90 at 20,000). A box with nothing left of the text read (cleared, or
// empty to begin with) always gets one whole write. Checked through velmora on 1,000,000
// lines of which one in 1,000 tags (1,000 runs, 40 million characters): the replaces took
// 126 s, the one whole write that this rule chooses 35 s.
inline bool WriteWhole(size_t runs, size_t runChars, size_t boxLines, size_t totalChars) {
    // In nanoseconds, in 64 bits: a billion characters stays far from overflowing.
    const auto perRun = std::uint64_t{10'000'000} + std::uint64_t{190} * boxLines;
    const std::uint64_t replaces = perRun * runs + std::uint64_t{1500} * runChars;
    const std::uint64_t whole = std::uint64_t{850} * totalChars;
    return replaces >= whole;
}

}  // namespace vcl
