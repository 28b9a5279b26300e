// TForm: a top-level window built from its form's design (vcl/form_design.h, as the reader
// of descriptions gives it). A form class names the controls it keeps as fields and the
// handlers its events may call; building the window connects both by the names the design
// uses, and fails on any name that does not fit.
//
//     class TForm2 : public vcl::TForm {
//     public:
//         vcl::TButton* Button2 = nullptr;
//         void Button2Click(vcl::TObject* Sender);
//         TForm2() : TForm("TForm2") {
//             Field("Button2", Button2);
//             Handler("Button2Click", &TForm2::Button2Click);
//         }
//     };
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/form_design.h"
#include "vcl/layout.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/window.h"

namespace vcl {

// What the application asks of its main form. A form without them (another form, or one a
// test builds) minimises as the system does and ends nothing when destroyed.
struct FormCallbacks {
    // The minimise: the application's task-bar entry takes it.
    std::function<void()> minimize;
    // After the window is destroyed: ends the message loop.
    std::function<void()> destroyed;
};

class TForm : public TObject, public MessageTarget {
public:
    // className is the class the description must name for this form, e.g. "TForm2".
    explicit TForm(std::string className);
    ~TForm() override;

    TNotifyEvent OnShow;

    const std::string& ClassName() const { return className_; }
    const std::string& Name() const { return name_; }

    TControl* FindControl(std::string_view name) const;

    // Shows the window with a ShowWindow command. The first time the window turns from
    // hidden to shown, OnShow runs before it appears.
    void Show(int showCommand = SW_SHOWNORMAL);

    // Builds the window, hidden, and its controls from the design. owner is the window that
    // owns this one (the application's); icon is the window class's, taken by the first
    // form built (none: the system's default).
    void CreateFromDesign(const formdesc::Design& design, HWND owner, HICON icon = nullptr);
    void SetCallbacks(FormCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Moves the focus to the next control in tab order (or the previous one); false when
    // no control can take it.
    bool SelectNext(bool backwards);
    // The control whose window is hwnd, or nullptr.
    TControl* ControlOf(HWND hwnd) const;
    // The keyboard, for a key message of the message loop meant for this form or one of its
    // controls: Tab moves along the tab order, and any other key is offered to the control
    // it is meant for (TControl::HandleKey). True when either has acted on it and the
    // message goes no further.
    bool PreTranslate(const MSG& message);

protected:
    // Makes slot the field that the control of that name in the design is kept in.
    template <class C>
    void Field(std::string name, C*& slot) {
        fields_[std::move(name)] =
            FieldSlot{std::string(formdesc::NameOf(C::kKind).className),
                      [] { return std::unique_ptr<TControl>(new C()); },
                      [&slot](TControl* control) { slot = static_cast<C*>(control); }};
    }

    // Makes a method available to the description's events under that name.
    template <class F>
    void Handler(std::string name, void (F::*method)(TObject* sender)) {
        F* self = static_cast<F*>(this);
        handlers_[std::move(name)] = [self, method](TObject* sender) { (self->*method)(sender); };
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct FieldSlot {
        std::string className;
        std::function<std::unique_ptr<TControl>()> make;
        std::function<void(TControl*)> assign;
    };
    // A control's place in the designed client area, scaled, and the edges it keeps to.
    struct AnchoredControl {
        TControl* control;
        layout::Edges designed;
        formdesc::Anchors anchors;
    };

    // The steps of CreateFromDesign, in turn.
    // The form takes its font: notes the font's colour, the design's resolution and the
    // screen's (which the fonts scale between), makes the font, and returns it with the scale
    // of the layout by what it measures here.
    std::pair<HFONT, layout::Scale> TakeFont(const formdesc::Design& design);
    // The hidden window, in its scaled size, with the form's font and show event.
    void CreateWindowFor(const formdesc::Design& design, const layout::Scale& scale, HFONT formFont,
                         HWND owner, HICON icon);
    // One control of the design, the index-th, in front of the ones before it.
    void CreateControl(const formdesc::Design& design, int index, const layout::Scale& scale,
                       HFONT formFont);
    // Every control field found, the tab order taken, the controls laid out in the client area.
    void FinishBuild(const formdesc::Design& design);

    // The handler that an event names; owner is the block that names it, for the error.
    TNotifyEvent FindHandler(const formdesc::HandlerName& handler, const std::string& owner) const;
    HFONT MakeFont(const formdesc::Font& font);
    void Relayout(int clientWidth, int clientHeight);
    void RaiseShow();
    void FocusFirst();

    std::string className_;
    std::string name_;
    std::map<std::string, FieldSlot> fields_;
    std::map<std::string, TNotifyEvent> handlers_;
    std::vector<std::unique_ptr<TControl>> controls_;  // in creation order
    std::vector<TControl*> tabOrder_;
    std::vector<AnchoredControl> anchored_;
    std::vector<HFONT> fonts_;
    FormCallbacks callbacks_;
    formdesc::Colour fontColour_ = formdesc::Colour::WindowText;
    formdesc::Colour colour_ = formdesc::Colour::ButtonFace;
    layout::Size designClient_;
    // The screen's resolution, and the one the design was made at: fonts scale between them.
    int screenPixelsPerInch_ = 96;
    int designPixelsPerInch_ = 96;
    HWND lastFocus_ = nullptr;
    bool shown_ = false;
};

}  // namespace vcl
