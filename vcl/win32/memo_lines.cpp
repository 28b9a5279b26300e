#include "vcl/win32/memo_lines.h"

#include <string>
#include <utility>

#include "vcl/memo_write.h"
#include "vcl/win32/wide_calls.h"

namespace vcl {
namespace {

// The EDIT control as the box that the write-back (vcl/memo_write.h) writes into.
class EditBox final : public MemoBox {
public:
    explicit EditBox(HWND edit) : edit_(edit) {}

    bool Replace(size_t begin, size_t end, const std::u16string& text,
                 size_t lengthAfter) override {
        return win32::ReplaceEditText(edit_, begin, end, text, lengthAfter);
    }
    bool TrySetText(const std::u16string& text) override { return win32::TrySetText(edit_, text); }
    size_t Length() override { return win32::TextLength(edit_); }
    void PlaceCaret(size_t offset) override { win32::PlaceEditCaret(edit_, offset); }

private:
    HWND edit_;
};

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
        return;
    }
    win32::ClearText(edit_);
    win32::PlaceEditCaret(edit_, 0);
}

template <class CharT>
void TMemoLines<CharT>::SetUpdateState(bool updating) {
    if (updating) {
        // Read with room for a sixty-fourth more: a whole write then builds its text where
        // it was read (vcl/textlines.h) and frees the block, whose larger hole the box's own
        // copy of the new text can take where address space is short. Room that is never
        // written costs no memory.
        buffer_ = TextLines<char16_t>(win32::GetText(edit_, 64));
        dirty_ = false;
        caretLine_ = -1;
        return;
    }
    // Moved out whole: buffer_ is left without the text, which a move assignment of an
    // empty one would not give back.
    TextLines<char16_t> lines = std::move(buffer_);
    if (dirty_) {
        dirty_ = false;
        EditBox box(edit_);
        WriteBackMemo(box, std::move(lines), caretLine_,
                      sizeof(CharT) == 1 ? LineSource::Ansi : LineSource::Utf16);
    }
}

template class TMemoLines<char>;
template class TMemoLines<char16_t>;

}  // namespace vcl
