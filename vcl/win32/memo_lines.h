// The lines of a memo, as its Lines property gives them. They are reachable only between
// the outermost BeginUpdate and EndUpdate: BeginUpdate reads the control's text once,
// every line operation then works on that copy in memory, and the outermost EndUpdate
// writes the text back once, when something changed. Outside an update each Count, Get or
// Put would have to re-read the whole control, which turns a plain loop over the lines
// into a quadratic one, so they throw instead; only Clear, which needs no read, works
// directly on the control.
#pragma once

#include "vcl/classes.h"
#include "vcl/textlines.h"

namespace vcl {

class TCustomMemo;

template <class CharT>
class TMemoLines final : public TStrings<CharT> {
public:
    using typename TStrings<CharT>::StringType;

    explicit TMemoLines(const TCustomMemo& memo) : memo_(memo) {}

    int Count() const override;
    StringType Get(int index) const override;
    void Put(int index, const StringType& text) override;
    int Add(const StringType& text) override;
    void Clear() override;

protected:
    void SetUpdateState(bool updating) override;

private:
    void RequireUpdate() const;
    // Writes the buffered lines back with one WM_SETTEXT, the caret at the end of the line
    // last replaced, or at the end of the text after an Add or Clear.
    void WriteBack(TextLines<CharT> lines);

    const TCustomMemo& memo_;
    TextLines<CharT> buffer_;
    bool dirty_ = false;
    int caretLine_ = -1;
};

extern template class TMemoLines<char>;
extern template class TMemoLines<char16_t>;

}  // namespace vcl
