// The lines of a memo, as its Lines property gives them. They are reachable only between
// the outermost BeginUpdate and EndUpdate: BeginUpdate reads the control's text once,
// every line operation then works on that copy in memory, and the outermost EndUpdate
// writes back what changed. Outside an update each Count, Get or Put would have to re-read
// the whole control, which turns a plain loop over the lines into a quadratic one, so they
// throw instead; only Clear, which needs no read, works directly on the control.
//
// The copy is the control's own UTF-16 text, for either character width: ANSI lines are
// converted one by one as they are read, replaced or added, so that text the caller never
// touched comes back exactly, also where it lies outside the code page. The write-back
// itself, what is written and what a failed write leaves, is vcl/memo_write.h's.
#pragma once

#include <windows.h>

#include "vcl/classes.h"
#include "vcl/memo_write.h"

namespace vcl {

template <class CharT>
class TMemoLines final : public TStrings<CharT> {
public:
    using typename TStrings<CharT>::StringType;

    // The lines of the EDIT control edit; the memo hands it over once its window exists.
    void Attach(HWND edit) { edit_ = edit; }

    int Count() const override;
    StringType Get(int index) const override;
    void Put(int index, StringType text) override;
    int Add(StringType text) override;
    void Clear() override;

protected:
    void SetUpdateState(bool updating) override;

private:
    void RequireUpdate() const;

    HWND edit_ = nullptr;
    TextLines<char16_t> buffer_;
    bool dirty_ = false;
    // The line last replaced, where the caret goes after the write-back; -1 after an Add or
    // Clear: the end of the text.
    int caretLine_ = -1;
};

extern template class TMemoLines<char>;
extern template class TMemoLines<char16_t>;

}  // namespace vcl
