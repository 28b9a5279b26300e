#include "vcl/win32/controls.h"

#include <iterator>

#include "vcl/unicode.h"
#include "vcl/win32/wait_cursor.h"

namespace vcl {
namespace {

using detail::SystemColourIndex;

HBRUSH PaintColours(HDC dc, formdesc::Colour back, formdesc::Colour text) {
    SetTextColor(dc, GetSysColor(SystemColourIndex(text)));
    SetBkColor(dc, GetSysColor(SystemColourIndex(back)));
    return GetSysColorBrush(SystemColourIndex(back));
}

// One default control class for each control kind of the design.
template <class... Control>
constexpr bool EachControlKindOnce() {
    const formdesc::Kind kinds[] = {Control::kKind...};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        if (kinds[i] == formdesc::Kind::Form) return false;
        for (size_t j = 0; j < i; ++j) {
            if (kinds[i] == kinds[j]) return false;
        }
    }
    return std::size(kinds) + 1 == std::size(formdesc::kKinds);
}

template <class... Control>
std::unique_ptr<TControl> MakeOneOf(std::string_view className) {
    static_assert((formdesc::HasRow(Control::kKind) && ...),
                  "a control class's kind has no row in kKinds (vcl/form_design.h)");
    static_assert(EachControlKindOnce<Control...>(),
                  "one default control class for each control kind of the design");
    std::unique_ptr<TControl> made;
    ((!made && className == formdesc::NameOf(Control::kKind).className
          ? void(made = std::make_unique<Control>())
          : void()),
     ...);
    return made;
}

}  // namespace

std::unique_ptr<TControl> MakeDefaultControl(std::string_view className) {
    return MakeOneOf<TButton, TEdit, TMemo<char16_t>>(className);
}

bool TControl::Visible() const { return (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

bool TControl::CanTabTo() const { return Visible() && IsWindowEnabled(handle_); }

void TControl::SetFocus() { ::SetFocus(handle_); }

void TControl::CreateControlWindow(const Creation& creation, const wchar_t* systemClass,
                                   DWORD style, DWORD exStyle, const std::u16string& text) {
    const auto& design = *creation.design;
    name_ = design.name;
    style |= WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP;
    if (design.visible) style |= WS_VISIBLE;
    const layout::Edges& r = creation.rect;
    // Scaled edges may lie further apart than an int reaches.
    handle_ =
        CreateWindowExW(exStyle, systemClass, win32::Wide(text), style, r.left, r.top,
                        layout::Extent(r.left, r.right), layout::Extent(r.top, r.bottom),
                        creation.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(creation.id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!handle_) {
        win32::ThrowLastError(u"The control " + Utf8ToUtf16(design.name) +
                              u" could not be created");
    }
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(creation.font), FALSE);
}

void TButton::Click() {
    if (!OnClick) return;
    const win32::WaitCursor busy;
    OnClick(this);
}

void TButton::Create(const Creation& creation) {
    // A plain push button: never the default one, so Enter elsewhere does not press it.
    CreateControlWindow(creation, L"BUTTON", BS_PUSHBUTTON, 0, creation.design->text);
}

void TButton::BindEvents(const formdesc::Design& design, const HandlerLookup& find) {
    OnClick = find(design.onClick);
}

void TButton::Notify(WORD code) {
    if (code == BN_CLICKED) Click();
}

bool TButton::HandleKey(WPARAM key, bool ctrl) {
    if (ctrl || key != VK_RETURN) return false;
    Click();
    return true;
}

void TCustomEdit::CreateEdit(const Creation& creation, DWORD style, const std::u16string& text) {
    const auto& design = *creation.design;
    fontColour_ = design.font ? design.font->colour : creation.fontColour;
    CreateControlWindow(creation, L"EDIT", style, WS_EX_CLIENTEDGE, text);
    // The default limit is 30,000 characters; 0 lifts it.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void TCustomEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

bool TCustomEdit::HandleKey(WPARAM key, bool ctrl) {
    if (!ctrl || key != 'A') return false;
    SelectAll();
    return true;
}

// A read-only edit asks with WM_CTLCOLORSTATIC and would be grey; it keeps the window colour.
HBRUSH TCustomEdit::Colours(HDC dc) {
    return PaintColours(dc, formdesc::Colour::Window, fontColour_);
}

void TEdit::Create(const Creation& creation) {
    CreateEdit(creation, ES_AUTOHSCROLL | ES_LEFT, creation.design->text);
}

void TCustomMemo::Create(const Creation& creation) {
    const auto& design = *creation.design;
    // Enter in the box breaks the line: the message loop leaves it to the box.
    DWORD style = ES_MULTILINE | ES_LEFT | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (design.readOnly) style |= ES_READONLY;
    // Without word wrap a line runs on and the box scrolls sideways with the caret.
    if (!design.wordWrap) style |= ES_AUTOHSCROLL;
    if (design.scrollBars == formdesc::ScrollBars::Vertical) style |= WS_VSCROLL;
    CreateEdit(creation, style, std::u16string());
}

namespace detail {

int SystemColourIndex(formdesc::Colour colour) {
    switch (colour) {
        case formdesc::Colour::ButtonFace: return COLOR_BTNFACE;
        case formdesc::Colour::Window: return COLOR_WINDOW;
        case formdesc::Colour::WindowText: return COLOR_WINDOWTEXT;
    }
    return COLOR_WINDOW;
}

}  // namespace detail
}  // namespace vcl
