#include "vcl/win32/memo_lines.h"

#include <utility>
#include <vector>

#include "vcl/memo_write.h"
#include "vcl/win32/wintext.h"

namespace vcl {
namespace {

size_t CaretOffset(const MemoText& lines, int caretLine) {
    return caretLine >= 0 ? lines.EndOffset(caretLine) : lines.Size();
}

// Replaces the changed runs, the last first, so that each leaves the offsets of the ones
// before it as they were read. False at the first replace the control did not take whole;
// the runs after it in the text are written then, the others are still as read.
bool ReplaceRuns(HWND edit, const MemoText& lines, const std::vector<MemoText::Run>& runs,
                 LineSource source) {
    size_t length = lines.TextAsRead().size();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const std::u16string text = RunText(lines, *run, source);
        length = length - (run->end - run->begin) + text.size();
        if (!win32::ReplaceEditText(edit, run->begin, run->end, text, length)) return false;
    }
    return true;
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
    return FromUtf16<CharT>(buffer_.Line(index));
}

template <class CharT>
void TMemoLines<CharT>::Put(int index, StringType text) {
    RequireUpdate();
    this->CheckIndex(index);
    if constexpr (sizeof(CharT) == 1) {
        buffer_.Put(index, ToUtf16<CharT>(text));
    } else {
        buffer_.Put(index, std::move(text));
    }
    caretLine_ = index;
    dirty_ = true;
}

template <class CharT>
int TMemoLines<CharT>::Add(StringType text) {
    RequireUpdate();
    if constexpr (sizeof(CharT) == 1) {
        buffer_.Add(ToUtf16<CharT>(text));
    } else {
        buffer_.Add(std::move(text));
    }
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
        cleared_ = true;
        return;
    }
    win32::SetText(edit_, std::u16string());
    win32::PlaceEditCaret(edit_, 0);
}

template <class CharT>
void TMemoLines<CharT>::SetUpdateState(bool updating) {
    if (updating) {
        buffer_ = TextLines<char16_t>(win32::GetText(edit_));
        dirty_ = false;
        cleared_ = false;
        caretLine_ = -1;
        return;
    }
    TextLines<char16_t> lines = std::move(buffer_);
    buffer_ = TextLines<char16_t>();
    if (dirty_) {
        dirty_ = false;
        WriteBack(std::move(lines));
    }
}

template <class CharT>
void TMemoLines<CharT>::WriteBack(MemoText lines) {
    constexpr LineSource source = sizeof(CharT) == 1 ? LineSource::Ansi : LineSource::Utf16;
    const HWND edit = edit_;
    const size_t caret = CaretOffset(lines, caretLine_);
    MemoWrite write = PlanMemoWrite(lines, cleared_);
    if (write.whole) {
        // Joined in one pass straight into the text the control gets; the lines are no
        // longer needed then, and the control's copy is the only other one.
        const std::u16string text = BoxText(lines, source);
        lines = MemoText();
        // One message: if the control refuses the text, it keeps the text it had.
        win32::SetText(edit, text);
    } else if (!ReplaceRuns(edit, lines, write.runs, source)) {
        // A box with only some of the runs written would show a text that no press gave:
        // write the whole expected text, or else put back the text as read.
        if (!win32::TrySetText(edit, BoxText(lines, source))) {
            const bool restored = win32::TrySetText(edit, std::u16string(lines.TextAsRead()));
            throw Exception(restored ? u"The changed lines could not be written into the text "
                                       u"box; it holds its text as before"
                                     : u"The changed lines could not be written into the text "
                                       u"box, nor its text put back");
        }
    }
    win32::PlaceEditCaret(edit, caret);
}

template class TMemoLines<char>;
template class TMemoLines<char16_t>;

}  // namespace vcl
