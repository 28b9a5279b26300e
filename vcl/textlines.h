// The text of a multi-line edit box seen as lines. Lines end at CR LF, as the system's edit
// control breaks them; every other character, lone CR and LF included, belongs to its line.
// An empty last line after a final line break is not a line. Replacing a line keeps its
// line break, so the rest of the text comes back exactly as it was.
//
// The text is kept whole as it was read, with a table of where each line lies in it; only
// lines that are replaced or added get strings of their own. A huge text then costs one
// copy and a small table instead of one heap string per line, and writing it back is one
// pass over the pieces.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/classes.h"

namespace vcl {

template <class CharT>
class TextLines {
public:
    using StringType = String<CharT>;
    using View = std::basic_string_view<CharT>;

    TextLines() = default;
    explicit TextLines(View text) : TextLines(StringType(text)) {}
    // Takes the text over without copying it.
    explicit TextLines(StringType&& text) : text_(std::move(text)) {
        const View all(text_);
        size_t start = 0;
        while (start < all.size()) {
            const size_t brk = FindBreak(all, start);
            if (brk == View::npos) {
                lines_.push_back({start, all.size() - start, kRead});
                lastHasBreak_ = false;
                break;
            }
            lines_.push_back({start, brk - start, kRead});
            start = brk + 2;
        }
        readCount_ = Count();
        readLength_ = text_.size();
        readLastHasBreak_ = lastHasBreak_;
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    View Line(int index) const {
        const Span& span = lines_[static_cast<size_t>(index)];
        return span.owned != kRead ? View(owned_[span.owned])
                                   : View(text_).substr(span.start, span.size);
    }
    StringType Get(int index) const { return StringType(Line(index)); }
    // Both keep the lines as they were when they throw (no memory for the new line).
    void Put(int index, StringType text) {
        Span& span = lines_[static_cast<size_t>(index)];
        if (span.owned != kRead) {
            owned_[span.owned] = std::move(text);
        } else {
            owned_.push_back(std::move(text));
            span.owned = owned_.size() - 1;
        }
    }
    // The new line ends in a line break; a last line without one gets one first.
    void Add(StringType text) {
        owned_.push_back(std::move(text));
        try {
            lines_.push_back({text_.size(), 0, owned_.size() - 1});
        } catch (...) {
            owned_.pop_back();
            throw;
        }
        lastHasBreak_ = true;
    }
    // Frees the text as read once no line is taken from it (every line read has been
    // replaced), keeping only its length; the lines stay. For a write of the whole text,
    // which then needs nothing of it: the runs and TextAsRead are no longer meaningful.
    void FreeTextAsReadIfUnused() {
        for (const Span& span : lines_) {
            if (span.owned == kRead) return;
        }
        StringType().swap(text_);
    }
    // The memory is given back: a string or vector assigned an empty one keeps its buffer.
    void Clear() {
        StringType().swap(text_);
        DropLines();
        cleared_ = true;
    }
    // Whether Clear has run since the text was read.
    bool Cleared() const { return cleared_; }

    // Whether line index was replaced or added since the text was read.
    bool Changed(int index) const { return lines_[static_cast<size_t>(index)].owned != kRead; }
    // Whether line index is followed by a line break in Text().
    bool BreakAfter(int index) const { return index + 1 < Count() || lastHasBreak_; }
    // The length of Text().
    size_t Size() const {
        size_t size = 0;
        for (int i = 0; i < Count(); ++i) size += Line(i).size();
        return size + 2 * (lines_.size() - (lastHasBreak_ || lines_.empty() ? 0 : 1));
    }

    // The lines joined, each with its line break.
    StringType Text() const {
        StringType text;
        text.reserve(Size());
        for (int i = 0; i < Count(); ++i) {
            text += Line(i);
            if (BreakAfter(i)) text += LineBreak();
        }
        return text;
    }

    // Offset in Text() just after the last character of line index, before its break.
    size_t EndOffset(int index) const {
        size_t offset = 0;
        for (int i = 0; i <= index; ++i) offset += Line(i).size() + 2;
        return offset - 2;
    }

    // The text as it was read (empty after Clear), and its length, also after Clear.
    const StringType& TextAsRead() const { return text_; }
    size_t LengthAsRead() const { return readLength_; }

    // Hands every line to each(line, changed, breakAfter), first to last, and frees each
    // replaced or added line once it has been handed over, so that a text joined from the
    // lines grows as they shrink. Afterwards no lines are left; the text as read stays, for
    // a write that may have to put it back.
    // When each throws, the lines are only good for the bin (some may be empty already);
    // the text as read stays.
    template <class Each>
    void HandOver(Each&& each) {
        for (int i = 0; i < Count(); ++i) {
            const Span& span = lines_[static_cast<size_t>(i)];
            each(Line(i), span.owned != kRead, BreakAfter(i));
            if (span.owned != kRead) StringType().swap(owned_[span.owned]);
        }
        DropLines();
    }

    // A run of consecutive changed lines, first to last, and the characters [begin, end) of
    // the text as read that they take the place of. Writing breakBefore ? CR LF : "", the
    // lines joined by CR LF, breakAfter ? CR LF : "" over those characters turns the text
    // as read into Text(): a run that reaches past the lines read ends with its own break,
    // and one that starts there gives the last line read the break it lacked. What a text
    // box gets written over them is vcl/memo_write.h's.
    struct Run {
        int first;
        int last;
        size_t begin;
        size_t end;
        bool breakBefore;
        bool breakAfter;
    };
    // In the order of the lines. Only meaningful while Clear has not run since the read: a
    // cleared text is written whole.
    std::vector<Run> ChangedRuns() const {
        std::vector<Run> runs;
        for (int i = 0; i < Count(); ++i) {
            if (!Changed(i)) continue;
            int last = i;
            while (last + 1 < Count() && Changed(last + 1)) ++last;
            const Span& first = lines_[static_cast<size_t>(i)];
            const Span& end = lines_[static_cast<size_t>(last)];
            const bool pastRead = last >= readCount_;
            runs.push_back({i, last, first.start, pastRead ? text_.size() : end.start + end.size,
                            i == readCount_ && !readLastHasBreak_, pastRead});
            i = last;
        }
        return runs;
    }
    static View LineBreak() { return View(kBreakChars, 2); }

private:
    static constexpr CharT kBreakChars[] = {CharT('\r'), CharT('\n')};

    static constexpr size_t kRead = static_cast<size_t>(-1);

    // Where a line lay in the text as read (an added line: empty, at its end), and, once it
    // is replaced or added, which of owned_ holds it now.
    struct Span {
        size_t start;
        size_t size;
        size_t owned;
    };

    void DropLines() {
        std::vector<Span>().swap(lines_);
        std::vector<StringType>().swap(owned_);
        lastHasBreak_ = true;
    }

    static size_t FindBreak(View text, size_t from) {
        for (size_t i = text.find(CharT('\r'), from); i != View::npos && i + 1 < text.size();
             i = text.find(CharT('\r'), i + 1)) {
            if (text[i + 1] == CharT('\n')) return i;
        }
        return View::npos;
    }

    StringType text_;
    std::vector<Span> lines_;
    std::vector<StringType> owned_;
    bool lastHasBreak_ = true;
    bool cleared_ = false;
    // The text as read: its length, its number of lines, and whether the last had a break.
    size_t readLength_ = 0;
    int readCount_ = 0;
    bool readLastHasBreak_ = true;
};

}  // namespace vcl
