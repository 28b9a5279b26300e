// The text of a multi-line edit box seen as lines. Lines end at CR LF, as the system's edit
// control breaks them; every other character, lone CR and LF included, belongs to its line.
// An empty last line after a final line break is not a line. Replacing a line keeps its
// line break, so the rest of the text comes back exactly as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vcl/classes.h"

namespace vcl {

template <class CharT>
class TextLines {
public:
    using StringType = String<CharT>;

    TextLines() = default;
    explicit TextLines(std::basic_string_view<CharT> text) {
        size_t start = 0;
        while (start < text.size()) {
            const size_t brk = FindBreak(text, start);
            if (brk == std::basic_string_view<CharT>::npos) {
                lines_.emplace_back(text.substr(start));
                lastHasBreak_ = false;
                return;
            }
            lines_.emplace_back(text.substr(start, brk - start));
            start = brk + 2;
        }
        lastHasBreak_ = true;
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    const StringType& Get(int index) const { return lines_[static_cast<size_t>(index)]; }
    void Put(int index, StringType text) { lines_[static_cast<size_t>(index)] = std::move(text); }
    // The new line ends in a line break; a last line without one gets one first.
    void Add(StringType text) {
        lines_.push_back(std::move(text));
        lastHasBreak_ = true;
    }
    void Clear() {
        lines_.clear();
        lastHasBreak_ = true;
    }

    StringType Text() const {
        size_t size = 0;
        for (const auto& line : lines_) size += line.size() + 2;
        StringType text;
        text.reserve(size);
        for (size_t i = 0; i < lines_.size(); ++i) {
            text += lines_[i];
            if (i + 1 < lines_.size() || lastHasBreak_) text += kBreak;
        }
        return text;
    }

    // Offset in Text() just after the last character of line index, before its break.
    size_t EndOffset(int index) const {
        size_t offset = 0;
        for (int i = 0; i <= index; ++i) offset += lines_[static_cast<size_t>(i)].size() + 2;
        return offset - 2;
    }

private:
    static constexpr CharT kBreak[] = {CharT('\r'), CharT('\n'), CharT(0)};

    static size_t FindBreak(std::basic_string_view<CharT> text, size_t from) {
        for (size_t i = from; i + 1 < text.size(); ++i) {
            if (text[i] == CharT('\r') && text[i + 1] == CharT('\n')) return i;
        }
        return std::basic_string_view<CharT>::npos;
    }

    std::vector<StringType> lines_;
    bool lastHasBreak_ = true;
};

}  // namespace vcl
