#include "vcl/memo_write.h"

#include <new>

#include "vcl/exceptions.h"

namespace vcl {

const char16_t* const kNotWrittenHeldAsBefore =
    u"The changed lines could not be written into the text box; it holds its text as before";
const char16_t* const kNotWrittenNorPutBack =
    u"The changed lines could not be written into the text box, nor its text put back";
const char16_t* const kNoMemoryHeldAsBefore =
    u"Out of memory: the changed lines could not be written into the text box; it holds its "
    u"text as before";

std::u16string TakeBoxText(TextLines<char16_t>& lines, LineSource source,
                           TextLines<char16_t>::Read read) {
    return lines.TakeText([source](char16_t c) { return StandIn(c, source); }, read);
}

MemoWrite PlanMemoWrite(const TextLines<char16_t>& lines) {
    MemoWrite write;
    if (lines.Cleared() || lines.TextAsRead().empty()) return write;
    write.runs = lines.ChangedRuns();
    size_t runChars = 0;
    for (const auto& run : write.runs) runChars += RunSize(lines, run);
    write.whole = WholeWriteIsCheaper(write.runs.size(), runChars,
                                      static_cast<size_t>(lines.Count()), lines.Size());
    if (write.whole) write.runs.clear();
    return write;
}

namespace {

using Lines = TextLines<char16_t>;

// The caret stands after the line last replaced, or at the end of the text after an Add or
// Clear (caretLine -1).
size_t CaretOffset(const Lines& lines, int caretLine) {
    return caretLine >= 0 ? lines.EndOffset(caretLine) : lines.Size();
}

// A box that ran out of memory inside a write may have taken part of it: the same as a
// write it refused or cut.
template <class Write>
bool Wrote(Write&& write) {
    try {
        return write();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

enum class Touched { None, Some, All };

// Replaces the changed runs, the last first, so that each leaves the offsets of the ones
// before it as they were read. Stops at the first replace the box did not take whole, or
// that there is no memory for.
Touched ReplaceRuns(MemoBox& box, const Lines& lines, const std::vector<Lines::Run>& runs,
                    LineSource source) {
    size_t length = lines.TextAsRead().size();
    Touched touched = Touched::None;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        std::u16string text;
        try {
            text = RunText(lines, *run, source);
        } catch (const std::bad_alloc&) {
            return touched;
        }
        length = length - (run->end - run->begin) + text.size();
        touched = Touched::Some;
        if (!Wrote([&] { return box.Replace(run->begin, run->end, text, length); })) {
            return touched;
        }
    }
    return Touched::All;
}

}  // namespace

void WriteBackMemo(MemoBox& box, Lines lines, int caretLine, LineSource source) {
    const size_t caret = CaretOffset(lines, caretLine);
    Touched touched = Touched::None;
    try {
        const MemoWrite write = PlanMemoWrite(lines);
        if (!write.whole) touched = ReplaceRuns(box, lines, write.runs, source);
    } catch (const std::bad_alloc&) {
        throw Exception(kNoMemoryHeldAsBefore);
    }
    if (touched == Touched::All) {
        box.PlaceCaret(caret);
        return;
    }
    const size_t readLength = lines.LengthAsRead();
    bool written = false;
    try {
        // Into a box untouched, the text as read is no longer needed once the text to write
        // is joined: the join may build it there, and frees it as early as it can, so that
        // the text read, the lines and the text joined are never all held at once.
        const std::u16string text = TakeBoxText(
            lines, source, touched == Touched::None ? Lines::Read::Free : Lines::Read::Keep);
        written = Wrote([&] { return box.TrySetText(text); });
    } catch (const std::bad_alloc&) {
        if (touched == Touched::None) throw Exception(kNoMemoryHeldAsBefore);
    }
    if (written) {
        box.PlaceCaret(caret);
        return;
    }
    if (touched == Touched::None) {
        throw Exception(box.Length() == readLength ? kNotWrittenHeldAsBefore
                                                   : kNotWrittenNorPutBack);
    }
    // Some of the runs are in, and the text written is gone by now, which leaves the box
    // the memory to take back the text as read.
    const bool restored = Wrote([&] { return box.TrySetText(lines.TextAsRead()); });
    throw Exception(restored ? kNotWrittenHeldAsBefore : kNotWrittenNorPutBack);
}

}  // namespace vcl
