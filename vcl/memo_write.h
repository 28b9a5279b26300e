// The write-back of a memo: what it writes into its edit box at the end of an update, and
// how. The text of the lines that changed, with stand-ins for the characters a line of the
// box cannot hold; the choice between rewriting the whole box and replacing only the changed
// runs of lines (TextLines in vcl/textlines.h finds the runs); the order of the replaces; the
// caret; and what a box that refuses or cuts a write is left holding, and the message that
// says so. It works on any MemoBox: vcl/win32/memo_lines.cpp hands over an EDIT control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/textlines.h"

namespace vcl {

// A line the program writes must reach the box whole and stay one line of it. The box
// ends its text at a NUL (it takes a C string), and a CR or LF inside a line can break it
// (a lone LF does in Wine's box, and a CR LF always does). Such a character is shown by
// its picture from Unicode's Control Pictures block, which exists to show control
// characters. Text the box already held is never touched, lone CR and LF included: only
// lines added or replaced get these.
constexpr char16_t kNulStandIn = u'\u2400';  // SYMBOL FOR NULL
constexpr char16_t kCrStandIn = u'\u240D';   // SYMBOL FOR CARRIAGE RETURN
constexpr char16_t kLfStandIn = u'\u240A';   // SYMBOL FOR LINE FEED

// Where a line's characters came from. A UTF-16 line is the caller's own text, and a
// picture in it is kept: velmora writes back what the user pasted. An ANSI line is text of
// the system's code page (brakkon's registry names and values). Most code pages hold none
// of the three pictures, but UTF-8 holds every character: there a real picture in a name
// would look exactly like a stand-in, so it is shown as the replacement character instead,
// and a picture in brakkon's box always stands for the control character it pictures.
enum class LineSource { Utf16, Ansi };
constexpr char16_t kRealPictureMark = u'\uFFFD';

constexpr char16_t StandIn(char16_t c, LineSource source = LineSource::Utf16) {
    switch (c) {
        case u'\0': return kNulStandIn;
        case u'\r': return kCrStandIn;
        case u'\n': return kLfStandIn;
        case kNulStandIn:
        case kCrStandIn:
        case kLfStandIn: return source == LineSource::Ansi ? kRealPictureMark : c;
        default: return c;
    }
}

inline void AppendShown(std::u16string& out, std::u16string_view line,
                        LineSource source = LineSource::Utf16) {
    const size_t from = out.size();
    out += line;
    for (size_t i = from; i < out.size(); ++i) out[i] = StandIn(out[i], source);
}

// Line index as the box shows it: as read when unchanged, with stand-ins when changed.
inline void AppendBoxLine(std::u16string& out, const TextLines<char16_t>& lines, int index,
                          LineSource source) {
    if (lines.Changed(index)) {
        AppendShown(out, lines.Line(index), source);
    } else {
        out += lines.Line(index);
    }
}

// The whole text the box is to hold, as long as lines.Size(), built where there is room for
// it (TextLines::TakeText); the lines are used up. Only the text as read is left of them,
// unless read is Free: then that may be used as room, and is gone afterwards.
std::u16string TakeBoxText(TextLines<char16_t>& lines, LineSource source = LineSource::Utf16,
                           TextLines<char16_t>::Read read = TextLines<char16_t>::Read::Keep);

// The length of the text that takes the place of a run's characters in the text as read:
// breakBefore ? CR LF : "", the run's lines joined by CR LF, breakAfter ? CR LF : "".
template <class CharT>
size_t RunSize(const TextLines<CharT>& lines, const typename TextLines<CharT>::Run& run) {
    size_t size = 2 * static_cast<size_t>(run.last - run.first);
    for (int i = run.first; i <= run.last; ++i) size += lines.Line(i).size();
    return size + (run.breakBefore ? 2 : 0) + (run.breakAfter ? 2 : 0);
}

// That text itself, with the stand-ins.
inline std::u16string RunText(const TextLines<char16_t>& lines, const TextLines<char16_t>::Run& run,
                              LineSource source = LineSource::Utf16) {
    std::u16string text;
    text.reserve(RunSize(lines, run));
    if (run.breakBefore) text += TextLines<char16_t>::LineBreak();
    for (int i = run.first; i <= run.last; ++i) {
        AppendBoxLine(text, lines, i, source);
        if (i < run.last) text += TextLines<char16_t>::LineBreak();
    }
    if (run.breakAfter) text += TextLines<char16_t>::LineBreak();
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
// lines on (about 90 at 20,000). Checked through velmora on 1,000,000 lines of which one in
// 1,000 tags (1,000 runs, 40 million characters): the replaces took 126 s, the one whole
// write that this rule chooses 35 s.
inline bool WholeWriteIsCheaper(size_t runs, size_t runChars, size_t boxLines, size_t totalChars) {
    // In nanoseconds, in 64 bits: a billion characters stays far from overflowing.
    const auto perRun = std::uint64_t{10'000'000} + std::uint64_t{190} * boxLines;
    const std::uint64_t replaces = perRun * runs + std::uint64_t{1500} * runChars;
    const std::uint64_t whole = std::uint64_t{850} * totalChars;
    return replaces >= whole;
}

// How the box gets its new text: one whole write, or the changed runs replaced in it.
struct MemoWrite {
    bool whole = true;
    std::vector<TextLines<char16_t>::Run> runs;  // empty for a whole write
};
// A box with nothing left of the text read (cleared, or empty to begin with) always gets one
// whole write; otherwise the cheaper of the two.
MemoWrite PlanMemoWrite(const TextLines<char16_t>& lines);

// The box a memo's lines were read from and are written back into: as much of an edit box
// as the write-back needs.
class MemoBox {
public:
    virtual ~MemoBox() = default;
    // Replaces the characters [begin, end) of the box's text by text. True when the box took
    // it whole: it holds lengthAfter characters afterwards.
    virtual bool Replace(size_t begin, size_t end, const std::u16string& text,
                         size_t lengthAfter) = 0;
    // Sets the box's whole text. True when the box holds all of it afterwards.
    virtual bool TrySetText(const std::u16string& text) = 0;
    // The length of the box's text.
    virtual size_t Length() = 0;
    // The caret at offset, scrolled into view; the box's undo history forgotten.
    virtual void PlaceCaret(size_t offset) = 0;
};

// What the box holds after a write-back that failed: its text as it was read, or, when not
// even that could be put back, a text that no update gave. The error's message says which.
extern const char16_t* const kNotWrittenHeldAsBefore;
extern const char16_t* const kNotWrittenNorPutBack;
// No memory to make the text to write: the box was not touched.
extern const char16_t* const kNoMemoryHeldAsBefore;

// Writes lines, read from box and changed since, back into it as PlanMemoWrite plans, and
// places the caret at the end of caretLine (-1: at the end of the text). The lines are
// used up; their memory goes once the text to write is joined. A press costs what it changes,
// and the box ends holding either the lines' whole text or exactly its text as read:
// where a replace fails, the whole text is written instead, and where that fails too the
// text as read is put back. A planned whole write goes into a box that still holds its
// text as read, and the text as read is freed before it (so that a press needs no more
// memory than one read and one write): a box refuses a text it cannot hold and keeps its
// own, which its length then shows. An Exception says what the box holds.
void WriteBackMemo(MemoBox& box, TextLines<char16_t> lines, int caretLine, LineSource source);

}  // namespace vcl
