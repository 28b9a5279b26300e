// The controls a form description can hold, one class for each control kind of the design
// (vcl/form_design.h), which names its kind (kKind). Each wraps one window of the system's
// own class, and binds its own events; the form creates them, owns the C++ objects
// and destroys the windows with its own. Methods are thin: one message where the system does
// the work.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/classes.h"
#include "vcl/form_design.h"
#include "vcl/layout.h"
#include "vcl/object.h"
#include "vcl/win32/memo_lines.h"
#include "vcl/win32/wide_calls.h"

namespace vcl {

class TControl : public TObject {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return handle_; }
    const std::string& Name() const { return name_; }

    // The control's own visibility flag, whether or not the form is on screen.
    bool Visible() const;
    // Visible and enabled: where Tab may move the focus.
    bool CanTabTo() const;
    void SetFocus();

protected:
    TControl() = default;

    // What the form hands a control to create its window with.
    struct Creation {
        HWND parent = nullptr;  // the form's window
        const formdesc::Design* design = nullptr;
        layout::Edges rect;  // in the form's client area, already scaled
        int id = 0;
        HFONT font = nullptr;
        // The form's font colour, for a control without a font of its own.
        formdesc::Colour fontColour = formdesc::Colour::WindowText;
    };

    // Creates the system control for the design: child of the form, clipped against its
    // siblings so that controls in front of it stay visible.
    void CreateControlWindow(const Creation& creation, const wchar_t* systemClass, DWORD style,
                             DWORD exStyle, const std::u16string& text);
    virtual void Create(const Creation& creation) = 0;
    // The form's handler that an event of the design names (none for no name); it throws for
    // a name the form class has no handler of.
    using HandlerLookup = std::function<TNotifyEvent(const formdesc::HandlerName& handler)>;
    // Binds the events that its design names to the form's handlers.
    virtual void BindEvents(const formdesc::Design& /*design*/, const HandlerLookup& /*find*/) {}
    // A WM_COMMAND notification the control sent to its form.
    virtual void Notify(WORD /*code*/) {}
    // Colours for WM_CTLCOLOR*; returns nullptr to leave the system's colours.
    virtual HBRUSH Colours(HDC /*dc*/) { return nullptr; }
    // A key pressed in the control, with Alt up (keys with Alt are the menu's and the
    // system's), and Ctrl down or not: true when the control has acted on it, and the key
    // goes no further. Tab is the form's.
    virtual bool HandleKey(WPARAM /*key*/, bool /*ctrl*/) { return false; }

private:
    friend class TForm;

    HWND handle_ = nullptr;
    std::string name_;
};

// Each control class names its kind (kKind), and so the class a description names it by.
class TButton : public TControl {
public:
    static constexpr formdesc::Kind kKind = formdesc::Kind::Button;

    TNotifyEvent OnClick;

    // As a press of the button, also when it is hidden: runs OnClick.
    void Click();

protected:
    void Create(const Creation& creation) override;
    void BindEvents(const formdesc::Design& design, const HandlerLookup& find) override;
    void Notify(WORD code) override;
    // Enter presses it.
    bool HandleKey(WPARAM key, bool ctrl) override;
};

// What the entry box and the memo share: the system's EDIT control, sunken, on the window
// colour in its font's colour, without the system's default limit on the length of its text.
class TCustomEdit : public TControl {
public:
    // Selects the whole text, as Ctrl+A does.
    void SelectAll();

protected:
    void CreateEdit(const Creation& creation, DWORD style, const std::u16string& text);
    HBRUSH Colours(HDC dc) override;
    // Ctrl+A selects the whole text, which the system's single-line edits, and the
    // multi-line ones of older systems, do not do themselves.
    bool HandleKey(WPARAM key, bool ctrl) override;

private:
    formdesc::Colour fontColour_ = formdesc::Colour::WindowText;
};

class TEdit : public TCustomEdit {
public:
    static constexpr formdesc::Kind kKind = formdesc::Kind::Edit;

    std::u16string Text() const { return win32::GetText(Handle()); }

protected:
    void Create(const Creation& creation) override;
};

// The part of a memo that does not depend on the character width of its lines.
class TCustomMemo : public TCustomEdit {
public:
    static constexpr formdesc::Kind kKind = formdesc::Kind::Memo;

protected:
    void Create(const Creation& creation) override;
};

namespace detail {
// The system colour (COLOR_*) of a designed colour.
int SystemColourIndex(formdesc::Colour colour);
}  // namespace detail

// The control that a block of the class of that name makes where no field of the form class
// keeps it (a memo then has UTF-16 lines), or nullptr when no control class has the name.
std::unique_ptr<TControl> MakeDefaultControl(std::string_view className);

// A memo whose lines are strings of CharT: char for text in the ANSI code page, char16_t
// for UTF-16. The control underneath is always the wide EDIT; ANSI lines are converted at
// this edge.
template <class CharT>
class TMemo : public TCustomMemo {
public:
    TStrings<CharT>& Lines() { return lines_; }

    // Empties the box; inside an update, the lines being updated.
    void Clear() { lines_.Clear(); }

protected:
    void Create(const Creation& creation) override {
        TCustomMemo::Create(creation);
        lines_.Attach(Handle());
    }

private:
    TMemoLines<CharT> lines_;
};

}  // namespace vcl
