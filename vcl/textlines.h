// The text of a multi-line edit box seen as lines. Lines end at CR LF, as the system's edit
// control breaks them; every other character, lone CR and LF included, belongs to its line.
// An empty last line after a final line break is not a line. Replacing a line keeps its
// line break, so the rest of the text comes back exactly as it was.
//
// The text is kept whole as it was read, and the lines replaced or added are kept one after
// another in one more block, each followed by a line break; a table says where each line
// lies. A huge text then costs its copy, the new lines' characters and a small table, with
// no heap string per line, and a press that replaces every line once, in order, leaves the
// whole new text in the block. The joined text is built in place where there is room for
// it (TakeText), so that the text read, the new lines and the joined text are not held as
// three copies.
#pragma once

#include <algorithm>
#include <cstddef>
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
    // Takes the text over without copying it, room beyond its end included.
    explicit TextLines(StringType&& text) : text_(std::move(text)) {
        const View all(text_);
        size_t start = 0;
        while (start < all.size()) {
            const size_t brk = FindBreak(all, start);
            if (brk == View::npos) {
                lines_.push_back({start, all.size() - start, false});
                lastHasBreak_ = false;
                break;
            }
            lines_.push_back({start, brk - start, false});
            start = brk + 2;
        }
        readCount_ = Count();
        readLength_ = text_.size();
        readLastHasBreak_ = lastHasBreak_;
        size_ = text_.size();
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    View Line(int index) const {
        const Span& span = lines_[static_cast<size_t>(index)];
        return View(span.changed ? block_ : text_).substr(span.offset, span.size);
    }
    StringType Get(int index) const { return StringType(Line(index)); }
    // Both keep the lines as they were when they throw (no memory for the new line). A line
    // replaced again leaves its old characters in the block.
    void Put(int index, StringType text) {
        Span& span = lines_[static_cast<size_t>(index)];
        const size_t at = Append(text, index);
        size_ = size_ - span.size + text.size();
        span = {at, text.size(), true};
    }
    // The new line ends in a line break; a last line without one gets one first.
    void Add(StringType text) {
        const size_t at = Append(text, Count());
        try {
            lines_.push_back({at, text.size(), true});
        } catch (...) {
            block_.resize(at);
            throw;
        }
        size_ += text.size() + (lastHasBreak_ ? 2 : 4);
        lastHasBreak_ = true;
    }
    // Room in the block for this many characters of new lines (each with its break), or for
    // the whole joined text, which TakeText then builds there. What is never written costs
    // address space only.
    void Reserve(size_t chars) { block_.reserve(chars); }
    // The memory is given back: a string or vector assigned an empty one keeps its buffer.
    void Clear() {
        StringType().swap(text_);
        DropLines();
        cleared_ = true;
        readCount_ = 0;
        readLastHasBreak_ = true;
    }
    // Whether Clear has run since the text was read.
    bool Cleared() const { return cleared_; }

    // Whether line index was replaced or added since the text was read.
    bool Changed(int index) const { return lines_[static_cast<size_t>(index)].changed; }
    // Whether line index is followed by a line break in Text().
    bool BreakAfter(int index) const { return index + 1 < Count() || lastHasBreak_; }
    // The length of Text().
    size_t Size() const { return size_; }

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

    // Whether TakeText may use the text as read as room, or must leave it as it is.
    enum class Read { Keep, Free };
    // Text(), with every character of a changed line c given as shown(c), built where there
    // is room for it: in the text as read, where it may be freed and holds room (the lines
    // shrank, or it was read with room to spare); else in the block, where its lines lie in
    // their order and it holds room for the whole text (a press that replaced every line
    // once holds the text there already); else in a new string. The text read goes first:
    // the block it then frees is the larger hole, which the box's own copy of the new text
    // can take where address space is short. Afterwards no lines are left; with Read::Keep
    // the text as read stays, for a write that may have to put it back; with Read::Free it
    // is gone, as after Clear.
    // When it throws (no memory for a new string), the lines are only good for the bin; the
    // text as read stays with Read::Keep.
    template <class Shown>
    StringType TakeText(Shown&& shown, Read read) {
        const size_t size = Size();
        StringType text;
        if (read == Read::Free && text_.capacity() >= size) {
            JoinInPlace(text_, false, size);
            text = std::move(text_);
        } else if (BlockInOrder() && block_.capacity() >= std::max(size, block_.size())) {
            JoinInPlace(block_, true, size);
            text = std::move(block_);
        } else {
            // Without the text as read where no line is taken from it any more.
            if (read == Read::Free && NoneRead()) StringType().swap(text_);
            text.reserve(size);
            for (int i = 0; i < Count(); ++i) {
                text += Line(i);
                if (BreakAfter(i)) text += LineBreak();
            }
        }
        ShowChanged(text, shown);
        if (read == Read::Free) {
            Clear();
        } else {
            DropLines();
        }
        return text;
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
            // The lines around a run are as read, and say where it lay.
            const bool pastRead = last >= readCount_;
            const size_t begin = i >= readCount_ ? text_.size() : i == 0 ? 0 : EndAsRead(i - 1) + 2;
            const size_t end = pastRead ? text_.size()
                               : last + 1 < readCount_
                                   ? lines_[static_cast<size_t>(last) + 1].offset - 2
                                   : ReadEndOfLast();
            runs.push_back({i, last, begin, end, i == readCount_ && !readLastHasBreak_, pastRead});
            i = last;
        }
        return runs;
    }
    static View LineBreak() { return View(kBreakChars, 2); }

private:
    static constexpr CharT kBreakChars[] = {CharT('\r'), CharT('\n')};

    // Where a line lies: in the text as read, or, once it is replaced or added (changed), in
    // the block. Two words a line: where a changed line lay as read, the unchanged lines
    // around it say. No line is as long as half the address space.
    struct Span {
        size_t offset;
        size_t size : sizeof(size_t) * 8 - 1;
        size_t changed : 1;
    };

    // Where unchanged line index ends in the text as read.
    size_t EndAsRead(int index) const {
        const Span& span = lines_[static_cast<size_t>(index)];
        return span.offset + span.size;
    }
    // Where the last line read ended, before the text's final break.
    size_t ReadEndOfLast() const { return readLength_ - (readLastHasBreak_ ? 2 : 0); }

    // Appends text and a line break to the block, and returns where text begins: the new
    // text of line index (Count() for a line added).
    size_t Append(View text, int index) {
        const size_t at = block_.size();
        const size_t needed = at + text.size() + 2;
        if (needed > block_.capacity()) block_.reserve(Room(needed, index));
        block_ += text;
        block_ += LineBreak();
        return at;
    }

    // The block's next capacity. A block copied to a new one is held twice while it is
    // copied, which in a huge text is what runs a 32-bit program out of address space, so
    // the block grows rarely and early: once the lines changed reach a sixty-fourth of the
    // text as read, what they made of it so far is taken as a sample of the rest, and the
    // block gets room for as much as that sample foretells (with a sixty-fourth more, room
    // beyond the text being address space that a 32-bit program lacks at its wall): for the
    // whole joined text, where most of it will be new, else for the new lines alone. Below
    // that, or where the sample was wrong, it grows by half, which copies less than doubling
    // does at the end.
    size_t Room(size_t needed, int index) const {
        size_t room = std::max(needed, block_.capacity() + block_.capacity() / 2);
        const size_t read = text_.size();
        if (read == 0) return room;
        // Where the line ends as read, which the next one says while it is as read.
        size_t readEnd = read;
        if (index + 1 < readCount_) {
            const Span& next = lines_[static_cast<size_t>(index) + 1];
            if (next.changed) return room;
            readEnd = next.offset - 2;
        } else if (index < readCount_) {
            readEnd = ReadEndOfLast();
        }
        if (readEnd > 0 && readEnd >= read / 64) {
            const double scale = static_cast<double>(read) / static_cast<double>(readEnd);
            const double block = static_cast<double>(needed) * scale;
            const double whole = static_cast<double>(read) +
                                 (static_cast<double>(size_) - static_cast<double>(read)) * scale;
            const double foretold =
                (whole > static_cast<double>(read) && 2 * block >= whole) ? whole : block;
            const double max = static_cast<double>(block_.max_size()) / 2;
            room = std::max(room, static_cast<size_t>(std::min(foretold * 65 / 64, max)));
        }
        return room;
    }

    // Whether the lines in the block lie in it in the order of the lines.
    bool BlockInOrder() const {
        size_t next = 0;
        for (const Span& span : lines_) {
            if (!span.changed) continue;
            if (span.offset < next) return false;
            next = span.offset + span.size;
        }
        return true;
    }
    bool NoneRead() const {
        for (const Span& span : lines_) {
            if (!span.changed) return false;
        }
        return true;
    }

    // Builds Text() in room, which holds the characters of the lines in the block (inBlock)
    // or of those as read, in the order of the lines, and has the capacity for the joined
    // text; the other lines are copied in. Its own lines are moved first: those that move
    // towards the front first to last, then those that move towards the back last to first.
    // In that order none is overwritten before it has moved: a line that moves to the front
    // lands before where it lay and after where the lines before it land, and one that moves
    // to the back the other way round. Then the other lines and the breaks go into the gaps.
    void JoinInPlace(StringType& room, bool inBlock, size_t size) {
        using Traits = typename StringType::traits_type;
        const auto own = [&](const Span& span) {
            return static_cast<bool>(span.changed) == inBlock;
        };
        const auto from = [](const Span& span) { return span.offset; };
        if (room.size() < size) room.resize(size);
        CharT* const data = room.data();
        size_t to = 0;
        for (int i = 0; i < Count(); ++i) {
            const Span& span = lines_[static_cast<size_t>(i)];
            if (own(span) && to < from(span)) Traits::move(data + to, data + from(span), span.size);
            to += span.size + (BreakAfter(i) ? 2 : 0);
        }
        for (int i = Count() - 1; i >= 0; --i) {
            const Span& span = lines_[static_cast<size_t>(i)];
            to -= span.size + (BreakAfter(i) ? 2 : 0);
            if (own(span) && to > from(span)) Traits::move(data + to, data + from(span), span.size);
        }
        for (int i = 0; i < Count(); ++i) {
            const Span& span = lines_[static_cast<size_t>(i)];
            if (!own(span)) Traits::copy(data + to, Line(i).data(), span.size);
            to += span.size;
            if (BreakAfter(i)) {
                Traits::copy(data + to, kBreakChars, 2);
                to += 2;
            }
        }
        room.resize(size);
    }

    // The changed lines of text, Text() as joined from these lines, through shown.
    template <class Shown>
    void ShowChanged(StringType& text, Shown& shown) const {
        size_t at = 0;
        for (const Span& span : lines_) {
            if (span.changed) {
                for (size_t i = at; i < at + span.size; ++i) text[i] = shown(text[i]);
            }
            at += span.size + 2;
        }
    }

    void DropLines() {
        std::vector<Span>().swap(lines_);
        StringType().swap(block_);
        lastHasBreak_ = true;
        size_ = 0;
    }

    static size_t FindBreak(View text, size_t from) {
        for (size_t i = text.find(CharT('\r'), from); i != View::npos && i + 1 < text.size();
             i = text.find(CharT('\r'), i + 1)) {
            if (text[i + 1] == CharT('\n')) return i;
        }
        return View::npos;
    }

    StringType text_;
    StringType block_;
    std::vector<Span> lines_;
    bool lastHasBreak_ = true;
    bool cleared_ = false;
    size_t size_ = 0;  // of Text()
    // The text as read: its length, its number of lines, and whether the last had a break.
    size_t readLength_ = 0;
    int readCount_ = 0;
    bool readLastHasBreak_ = true;
};

}  // namespace vcl
