#include "vcl/win32/forms.h"

#include <algorithm>
#include <cstdint>

#include "vcl/win32/wait_cursor.h"

namespace vcl {
namespace {

// Control ids start above the dialog command ids (IDOK, IDCANCEL, ...).
constexpr int kFirstControlId = 100;

}  // namespace

TForm::TForm(std::string className) : className_(std::move(className)) {}

TForm::~TForm() {
    if (Handle()) DestroyWindow(Handle());
    for (HFONT font : fonts_) DeleteObject(font);
}

TControl* TForm::FindControl(std::string_view name) const {
    for (const auto& control : controls_) {
        if (control->Name() == name) return control.get();
    }
    return nullptr;
}

TControl* TForm::ControlOf(HWND hwnd) const {
    if (!hwnd) return nullptr;
    for (const auto& control : controls_) {
        if (control->Handle() == hwnd) return control.get();
    }
    return nullptr;
}

TNotifyEvent TForm::FindHandler(const formdesc::HandlerName& handler,
                                const std::string& owner) const {
    if (handler.name.empty()) return {};
    const auto found = handlers_.find(handler.name);
    if (found == handlers_.end()) {
        throw EFormDescriptionError(handler.line,
                                    owner + ": " + className_ + " has no handler " + handler.name);
    }
    return found->second;
}

HFONT TForm::MakeFont(const formdesc::Font& font) {
    LOGFONTW lf{};
    // The height is designed in pixels at the design resolution.
    lf.lfHeight = -layout::FontHeight(font.height, screenPixelsPerInch_, designPixelsPerInch_);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = font.charset == formdesc::Charset::Ansi ? ANSI_CHARSET : DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::u16string face = font.name.substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    // Room first, so that a font once made is always kept and freed with the form.
    fonts_.reserve(fonts_.size() + 1);
    const HFONT handle = CreateFontIndirectW(&lf);
    if (!handle) win32::ThrowLastError(u"The font " + font.name + u" could not be created");
    fonts_.push_back(handle);
    return handle;
}

void TForm::CreateFromDesign(const formdesc::Design& design, HWND owner, HICON icon) {
    if (design.className != className_) {
        throw EFormDescriptionError(design.line, design.name + ": the description is of class " +
                                                     design.className + ", the form is a " +
                                                     className_);
    }
    name_ = design.name;
    const auto [formFont, scale] = TakeFont(design);
    CreateWindowFor(design, scale, formFont, owner, icon);
    for (size_t i = 0; i < design.controls.size(); ++i) {
        CreateControl(design.controls[i], static_cast<int>(i), scale, formFont);
    }
    FinishBuild(design);
}

std::pair<HFONT, layout::Scale> TForm::TakeFont(const formdesc::Design& design) {
    const formdesc::Font font = design.font.value_or(formdesc::Font{});
    fontColour_ = font.colour;
    designPixelsPerInch_ = design.pixelsPerInch;
    // The screen's device context goes back however this is left: making the font can fail.
    struct ScreenDC {
        HDC dc = GetDC(nullptr);
        ~ScreenDC() {
            if (dc) ReleaseDC(nullptr, dc);
        }
    } screen;
    screenPixelsPerInch_ = GetDeviceCaps(screen.dc, LOGPIXELSY);
    const HFONT formFont = MakeFont(font);
    const HGDIOBJ old = SelectObject(screen.dc, formFont);
    SIZE measured{};
    GetTextExtentPoint32W(screen.dc, L"0", 1, &measured);
    SelectObject(screen.dc, old);
    return {formFont, layout::Scale(design.textHeight, measured.cy)};
}

void TForm::CreateWindowFor(const formdesc::Design& design, const layout::Scale& scale,
                            HFONT formFont, HWND owner, HICON icon) {
    Creation creation;
    creation.className = L"TFormWindow";
    creation.caption = win32::Wide(design.text);
    creation.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer{0, 0, scale(design.clientWidth), scale(design.clientHeight)};
    if (design.sized) {
        outer = {0, 0, scale(design.bounds.width), scale(design.bounds.height)};
    } else {
        AdjustWindowRectEx(&outer, creation.style, FALSE, 0);
    }
    if (design.position == formdesc::Position::Designed) {
        creation.x = design.bounds.left;
        creation.y = design.bounds.top;
    }
    creation.width = layout::ToInt(std::int64_t{outer.right} - outer.left);
    creation.height = layout::ToInt(std::int64_t{outer.bottom} - outer.top);
    creation.owner = owner;

    // The background is painted on WM_ERASEBKGND in the designed colour.
    RegisterClassOnce(L"TFormWindow", icon);
    CreateBound(creation);

    designClient_ = {scale(design.clientWidth), scale(design.clientHeight)};
    colour_ = design.colour;
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
    OnShow = FindHandler(design.onShow, design.name);
}

void TForm::CreateControl(const formdesc::Design& cd, int index, const layout::Scale& scale,
                          HFONT formFont) {
    std::unique_ptr<TControl> control;
    const auto field = fields_.find(cd.name);
    if (field != fields_.end()) {
        if (field->second.className != cd.className) {
            throw EFormDescriptionError(cd.line, cd.name + ": " + className_ + " keeps it as a " +
                                                     field->second.className +
                                                     ", the description makes a " + cd.className);
        }
        control = field->second.make();
    } else {
        control = MakeDefaultControl(cd.className);
        // The reader makes no other block, but a design can be made by hand.
        if (!control)
            throw EFormDescriptionError(cd.line, cd.name + ": no control is a " + cd.className);
    }
    TControl::Creation creation;
    creation.parent = Handle();
    creation.design = &cd;
    creation.rect = layout::Scaled(cd.bounds, scale);
    creation.id = kFirstControlId + index;
    creation.font = cd.font ? MakeFont(*cd.font) : formFont;
    creation.fontColour = fontColour_;
    control->Create(creation);
    // Later controls lie in front of earlier ones.
    SetWindowPos(control->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    control->BindEvents(
        cd, [&](const formdesc::HandlerName& handler) { return FindHandler(handler, cd.name); });
    // Owned first: were a later push_back to fail, the form's other lists must not be left
    // pointing at a control that the unique_ptr has freed.
    TControl* const made = control.get();
    controls_.push_back(std::move(control));
    anchored_.push_back({made, creation.rect, cd.anchors});
    if (field != fields_.end()) field->second.assign(made);
}

void TForm::FinishBuild(const formdesc::Design& design) {
    for (const auto& [fieldName, slot] : fields_) {
        if (!FindControl(fieldName)) {
            throw EFormDescriptionError(design.line, design.name + ": " + className_ + " needs a " +
                                                         slot.className + " named " + fieldName +
                                                         ", which the description lacks");
        }
    }
    // The description makes each control's tab order unique; controls_ is in its order.
    std::map<int, TControl*> byTabOrder;
    for (size_t i = 0; i < controls_.size(); ++i) {
        byTabOrder[design.controls[i].tabOrder] = controls_[i].get();
    }
    for (const auto& [order, control] : byTabOrder) tabOrder_.push_back(control);
    RECT client{};
    GetClientRect(Handle(), &client);
    Relayout(client.right, client.bottom);
}

void TForm::Relayout(int clientWidth, int clientHeight) {
    if (anchored_.empty()) return;
    HDWP batch = BeginDeferWindowPos(static_cast<int>(anchored_.size()));
    for (const auto& a : anchored_) {
        const layout::Box box =
            layout::Anchored(a.designed, a.anchors, designClient_, {clientWidth, clientHeight});
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (batch) {
            batch = DeferWindowPos(batch, a.control->Handle(), nullptr, box.left, box.top,
                                   box.width, box.height, flags);
        } else {
            SetWindowPos(a.control->Handle(), nullptr, box.left, box.top, box.width, box.height,
                         flags);
        }
    }
    if (batch) EndDeferWindowPos(batch);
}

bool TForm::SelectNext(bool backwards) {
    if (tabOrder_.empty()) return false;
    const HWND focus = GetFocus();
    const int n = static_cast<int>(tabOrder_.size());
    int at = -1;
    for (int i = 0; i < n; ++i) {
        if (tabOrder_[i]->Handle() == focus) at = i;
    }
    for (int step = 1; step <= n; ++step) {
        int i = at < 0 ? (backwards ? n - step : step - 1)
                       : ((at + (backwards ? -step : step)) % n + n) % n;
        if (tabOrder_[i]->CanTabTo()) {
            tabOrder_[i]->SetFocus();
            return true;
        }
    }
    return false;
}

// Tab and Shift+Tab follow the tab order of the description; every other key is the focused
// control's to take or leave (Enter presses a button, Ctrl+A selects an edit's text). The
// dialog manager is not used for this: it walks controls in z-order, and it puts multi-line
// edits into a mode where Escape closes the window.
bool TForm::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN || !Handle()) return false;
    if (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd)) return false;
    // With Alt down a key belongs to the menu and the system's accelerators (Alt+Tab, Alt+F4,
    // mnemonics), never to our navigation.
    if (GetKeyState(VK_MENU) < 0) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (message.wParam == VK_TAB) return !ctrl && SelectNext(GetKeyState(VK_SHIFT) < 0);
    TControl* const control = ControlOf(message.hwnd);
    return control && control->HandleKey(message.wParam, ctrl);
}

void TForm::FocusFirst() {
    if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) &&
        IsChild(Handle(), lastFocus_)) {
        ::SetFocus(lastFocus_);
        return;
    }
    for (TControl* control : tabOrder_) {
        if (control->CanTabTo()) {
            control->SetFocus();
            return;
        }
    }
    ::SetFocus(Handle());
}

void TForm::Show(int showCommand) {
    if (!IsWindowVisible(Handle())) RaiseShow();
    ShowWindow(Handle(), showCommand);
}

void TForm::RaiseShow() {
    // Once per run: the window turns from hidden to shown once; minimising and restoring
    // it later does not count.
    if (shown_) return;
    shown_ = true;
    // The show event's own error handling: the error goes to the error sink (the
    // application shows it), and the window then shows as usual.
    if (!OnShow) return;
    try {
        // Inside the try: the cursor is back before the error box shows.
        const win32::WaitCursor busy;
        OnShow(this);
    } catch (...) {
        ReportError();
    }
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // Sent before the window turns visible, so the handler runs before any drawing.
            // Only a direct show counts; an owner being restored does not raise it again.
            if (wParam && lParam == 0) RaiseShow();
            break;
        case WM_WINDOWPOSCHANGING:
            // A maximising show sends no WM_SHOWWINDOW; this still comes before the window
            // turns visible.
            if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) RaiseShow();
            break;
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(Handle(), &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r,
                     GetSysColorBrush(detail::SystemColourIndex(colour_)));
            return 1;
        }
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) Relayout(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
            } else if (!HIWORD(wParam)) {
                FocusFirst();
            }
            return 0;
        case WM_SETFOCUS: FocusFirst(); return 0;
        case WM_COMMAND:
            if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
                control->Notify(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
                if (HBRUSH brush = control->Colours(reinterpret_cast<HDC>(wParam))) {
                    return reinterpret_cast<LRESULT>(brush);
                }
            }
            break;
        case WM_SYSCOMMAND:
            // The main form's task-bar entry is the application's: minimising goes there.
            if ((wParam & 0xFFF0) == SC_MINIMIZE && callbacks_.minimize) {
                callbacks_.minimize();
                return 0;
            }
            break;
        case WM_CLOSE: DestroyWindow(Handle()); return 0;
        case WM_DESTROY:
            if (callbacks_.destroyed) callbacks_.destroyed();
            return 0;
        default: break;
    }
    return Default(message, wParam, lParam);
}
}  // namespace vcl
