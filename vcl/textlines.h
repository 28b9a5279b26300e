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
                lines_.push_back({start, all.size() - start, false});
                lastHasBreak_ = false;
                return;
            }
            lines_.push_back({start, brk - start, false});
            start = brk + 2;
        }
        lastHasBreak_ = true;
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    View Line(int index) const {
        const Span& span = lines_[static_cast<size_t>(index)];
        return span.owned ? View(owned_[span.start]) : View(text_).substr(span.start, span.size);
    }
    StringType Get(int index) const { return StringType(Line(index)); }
    // Both keep the lines as they were when they throw (no memory for the new line).
    void Put(int index, StringType text) {
        Span& span = lines_[static_cast<size_t>(index)];
        const size_t size = text.size();
        if (span.owned) {
            owned_[span.start] = std::move(text);
        } else {
            owned_.push_back(std::move(text));
            span.start = owned_.size() - 1;
            span.owned = true;
        }
        span.size = size;
    }
    // The new line ends in a line break; a last line without one gets one first.
    void Add(StringType text) {
        const size_t size = text.size();
        owned_.push_back(std::move(text));
        try {
            lines_.push_back({owned_.size() - 1, size, true});
        } catch (...) {
            owned_.pop_back();
            throw;
        }
        lastHasBreak_ = true;
    }
    void Clear() {
        text_ = StringType();
        lines_ = std::vector<Span>();
        owned_ = std::vector<StringType>();
        lastHasBreak_ = true;
    }

    // Whether line index is followed by a line break in Text().
    bool BreakAfter(int index) const { return index + 1 < Count() || lastHasBreak_; }
    // The length of Text().
    size_t Size() const {
        size_t size = 0;
        for (int i = 0; i < Count(); ++i) size += lines_[static_cast<size_t>(i)].size;
        return size + 2 * (lines_.size() - (lastHasBreak_ || lines_.empty() ? 0 : 1));
    }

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
        for (int i = 0; i <= index; ++i) offset += lines_[static_cast<size_t>(i)].size + 2;
        return offset - 2;
    }

    static View LineBreak() { return View(kBreakChars, 2); }

private:
    static constexpr CharT kBreakChars[] = {CharT('\r'), CharT('\n')};

    // Where a line lies: in the text as read, or, once owned, in owned_[start].
    struct Span {
        size_t start;
        size_t size;
        bool owned;
    };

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
};

}  // namespace vcl
