#include "vcl/win32/memo_lines.h"

#include <utility>

#include "vcl/win32/controls.h"
#include "vcl/win32/wintext.h"

namespace vcl {
namespace {

// The control's text as lines of CharT. A wide text is taken over as it is; an ANSI one is
// converted once and the wide copy dropped.
template <class CharT>
TextLines<CharT> ReadLines(HWND edit) {
    std::u16string wide = win32::GetText(edit);
    if constexpr (sizeof(CharT) == 1) {
        std::string ansi = UnicodeToAnsi(wide);
        wide = std::u16string();
        return TextLines<char>(std::move(ansi));
    } else {
        return TextLines<char16_t>(std::move(wide));
    }
}

template <class CharT>
void AppendWide(std::u16string& out, std::basic_string_view<CharT> line) {
    if constexpr (sizeof(CharT) == 1) {
        out += AnsiToUnicode(line);
    } else {
        out += line;
    }
}

}  // namespace

template <class CharT>
void TMemoLines<CharT>::RequireUpdate() const {
    if (!this->Updating()) {
        throw EStringListError(
            u"The lines of a memo are reached only inside BeginUpdate and "
            u"EndUpdate");
    }
}

template <class CharT>
int TMemoLines<CharT>::Count() const {
    RequireUpdate();
    return buffer_.Count();
}

template <class CharT>
typename TMemoLines<CharT>::StringType TMemoLines<CharT>::Get(int index) const {
    RequireUpdate();
    this->CheckIndex(index);
    return buffer_.Get(index);
}

template <class CharT>
void TMemoLines<CharT>::Put(int index, const StringType& text) {
    RequireUpdate();
    this->CheckIndex(index);
    buffer_.Put(index, text);
    caretLine_ = index;
    dirty_ = true;
}

template <class CharT>
int TMemoLines<CharT>::Add(const StringType& text) {
    RequireUpdate();
    buffer_.Add(text);
    caretLine_ = -1;
    dirty_ = true;
    return buffer_.Count() - 1;
}

template <class CharT>
void TMemoLines<CharT>::Clear() {
    if (this->Updating()) {
        buffer_.Clear();
        caretLine_ = -1;
        dirty_ = true;
        return;
    }
    detail::WriteEditText(memo_.Handle(), std::u16string(), 0);
}

template <class CharT>
void TMemoLines<CharT>::SetUpdateState(bool updating) {
    if (updating) {
        buffer_ = ReadLines<CharT>(memo_.Handle());
        dirty_ = false;
        caretLine_ = -1;
        return;
    }
    TextLines<CharT> lines = std::move(buffer_);
    buffer_ = TextLines<CharT>();
    if (dirty_) {
        dirty_ = false;
        WriteBack(std::move(lines));
    }
}

template <class CharT>
void TMemoLines<CharT>::WriteBack(TextLines<CharT> lines) {
    // Joined (and for ANSI lines converted) in one pass straight into the text the control
    // gets. A code page never gives more UTF-16 units than it has bytes, so the size of the
    // lines is room enough.
    std::u16string wide;
    wide.reserve(lines.Size());
    size_t caret = 0;
    bool caretSet = false;
    const std::u16string_view lineBreak = u"\r\n";
    for (int i = 0; i < lines.Count(); ++i) {
        AppendWide<CharT>(wide, lines.Line(i));
        if (i == caretLine_) {
            caret = wide.size();
            caretSet = true;
        }
        if (lines.BreakAfter(i)) wide += lineBreak;
    }
    if (!caretSet) caret = wide.size();
    // The lines are no longer needed; the control's copy is the only other one.
    lines = TextLines<CharT>();
    detail::WriteEditText(memo_.Handle(), wide, caret);
}

template class TMemoLines<char>;
template class TMemoLines<char16_t>;

}  // namespace vcl
