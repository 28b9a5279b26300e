#include "vcl/win32/forms.h"

#include <algorithm>

#include "vcl/unicode.h"
#include "vcl/win32/application.h"

namespace vcl {
namespace {

// Control ids start above the dialog command ids (IDOK, IDCANCEL, ...).
constexpr int kFirstControlId = 100;

[[noreturn]] void FailAt(int line, const std::string& what) {
    throw EFormDescriptionError(Utf8ToUtf16("line " + std::to_string(line) + ": " + what));
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::unique_ptr<TControl> DefaultControl(formdesc::ControlKind kind);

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

void TForm::CreateFromResource(HWND owner) {
    const std::u16string name = Utf8ToUtf16(Upper(className_));
    CreateFromDescription(win32::LoadResourceData(name), owner);
}

TNotifyEvent TForm::BindHandler(const std::string& handler, int line,
                                const std::string& owner) const {
    if (handler.empty()) return {};
    const auto found = handlers_.find(handler);
    if (found == handlers_.end()) {
        FailAt(line, owner + ": " + className_ + " has no handler " + handler);
    }
    return found->second;
}

HFONT TForm::MakeFont(const formdesc::Font& font) {
    LOGFONTW lf{};
    // The height is designed in pixels at the design resolution.
    lf.lfHeight = -MulDiv(font.height, dpi_, pixelsPerInch_);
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

void TForm::CreateFromDescription(std::string_view utf8, HWND owner) {
    const formdesc::FormDesign design = formdesc::LoadForm(utf8);
    if (design.className != className_) {
        FailAt(1, design.name + ": the description is of class " + design.className +
                      ", the form is a " + className_);
    }
    name_ = design.name;
    fontColour_ = design.font.colour;
    pixelsPerInch_ = design.pixelsPerInch;

    // The screen's device context goes back however this block is left: making the font
    // can fail.
    struct ScreenDC {
        HDC dc = GetDC(nullptr);
        ~ScreenDC() {
            if (dc) ReleaseDC(nullptr, dc);
        }
    } screen;
    dpi_ = GetDeviceCaps(screen.dc, LOGPIXELSY);
    const HFONT formFont = MakeFont(design.font);
    // The layout was made for a font of textHeight pixels; where the font measures
    // otherwise here, the whole layout grows or shrinks with it.
    const HGDIOBJ old = SelectObject(screen.dc, formFont);
    SIZE measured{};
    GetTextExtentPoint32W(screen.dc, L"0", 1, &measured);
    SelectObject(screen.dc, old);
    const int scaleBy = measured.cy > 0 && measured.cy != design.textHeight ? measured.cy : 1;
    const int scaleOf = scaleBy == 1 ? 1 : design.textHeight;
    auto scale = [&](int value) { return MulDiv(value, scaleBy, scaleOf); };

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = 0;
    int width = 0;
    int height = 0;
    if (design.width && design.height) {
        width = scale(*design.width);
        height = scale(*design.height);
    }
    if (!design.width || !design.height) {
        RECT r{0, 0, scale(design.clientWidth.value_or(0)), scale(design.clientHeight.value_or(0))};
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
        if (!design.width) width = r.right - r.left;
        if (!design.height) height = r.bottom - r.top;
    }
    const bool designed = design.placement == formdesc::Placement::Designed;

    // The background is painted on WM_ERASEBKGND in the designed colour.
    RegisterClassOnce(L"TFormWindow", nullptr, Application->Icon());
    CreateBound(exStyle, L"TFormWindow", win32::Wide(design.caption), style,
                designed ? design.left : CW_USEDEFAULT, designed ? design.top : CW_USEDEFAULT,
                width, height, owner);

    RECT client{};
    GetClientRect(Handle(), &client);
    designClientWidth_ = design.clientWidth ? scale(*design.clientWidth) : client.right;
    designClientHeight_ = design.clientHeight ? scale(*design.clientHeight) : client.bottom;
    colour_ = design.colour;
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);

    OnShow = BindHandler(design.onShow, 1, design.name);

    for (size_t i = 0; i < design.controls.size(); ++i) {
        const formdesc::ControlDesign& cd = design.controls[i];
        std::unique_ptr<TControl> control;
        const auto field = fields_.find(cd.name);
        if (field != fields_.end()) {
            if (field->second.className != cd.className) {
                FailAt(cd.line, cd.name + ": " + className_ + " keeps it as a " +
                                    field->second.className + ", the description makes a " +
                                    cd.className);
            }
            control = field->second.make();
        } else {
            control = DefaultControl(cd.kind);
        }
        TControl::Creation creation;
        creation.owner = this;
        creation.design = &cd;
        creation.rect = {scale(cd.bounds.left), scale(cd.bounds.top),
                         scale(cd.bounds.left + cd.bounds.width),
                         scale(cd.bounds.top + cd.bounds.height)};
        creation.id = kFirstControlId + static_cast<int>(i);
        creation.font = cd.font ? MakeFont(*cd.font) : formFont;
        control->Create(creation);
        // Later controls lie in front of earlier ones.
        SetWindowPos(control->Handle(), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (auto* button = dynamic_cast<TButton*>(control.get())) {
            button->OnClick = BindHandler(cd.onClick, cd.line, cd.name);
        }
        placements_.push_back(
            {control.get(),
             {creation.rect.left, creation.rect.top, creation.rect.right - creation.rect.left,
              creation.rect.bottom - creation.rect.top},
             cd.anchors});
        if (field != fields_.end()) field->second.assign(control.get());
        controls_.push_back(std::move(control));
    }
    for (const auto& [fieldName, binding] : fields_) {
        if (!FindControl(fieldName)) {
            FailAt(1, design.name + ": " + className_ + " needs a " + binding.className +
                          " named " + fieldName + ", which the description lacks");
        }
    }
    for (size_t index : formdesc::TabSequence(design)) tabOrder_.push_back(controls_[index].get());
    Relayout(client.right, client.bottom);
}

void TForm::Relayout(int clientWidth, int clientHeight) {
    if (placements_.empty()) return;
    HDWP batch = BeginDeferWindowPos(static_cast<int>(placements_.size()));
    for (const auto& p : placements_) {
        const auto& b = p.bounds;
        int left = b.left;
        int width = b.width;
        const int rightMargin = designClientWidth_ - (b.left + b.width);
        if (p.anchors.left && p.anchors.right) {
            width = std::max(0, clientWidth - rightMargin - b.left);
        } else if (p.anchors.right) {
            left = clientWidth - rightMargin - b.width;
        }
        int top = b.top;
        int height = b.height;
        const int bottomMargin = designClientHeight_ - (b.top + b.height);
        if (p.anchors.top && p.anchors.bottom) {
            height = std::max(0, clientHeight - bottomMargin - b.top);
        } else if (p.anchors.bottom) {
            top = clientHeight - bottomMargin - b.height;
        }
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (batch) {
            batch = DeferWindowPos(batch, p.control->Handle(), nullptr, left, top, width, height,
                                   flags);
        } else {
            SetWindowPos(p.control->Handle(), nullptr, left, top, width, height, flags);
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
    // The show event's own error handling: the error is shown, and the window then shows
    // as usual.
    try {
        if (OnShow) OnShow(this);
    } catch (...) {
        Application->HandleException(this);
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
            if ((wParam & 0xFFF0) == SC_MINIMIZE && Application->MainForm() == this) {
                Application->Minimize();
                return 0;
            }
            break;
        case WM_CLOSE: DestroyWindow(Handle()); return 0;
        case WM_DESTROY:
            if (Application->MainForm() == this) PostQuitMessage(0);
            return 0;
        default: break;
    }
    return Default(message, wParam, lParam);
}

namespace {

std::unique_ptr<TControl> DefaultControl(formdesc::ControlKind kind) {
    switch (kind) {
        case formdesc::ControlKind::Button: return std::make_unique<TButton>();
        case formdesc::ControlKind::Edit: return std::make_unique<TEdit>();
        case formdesc::ControlKind::Memo: return std::make_unique<TMemo<char16_t>>();
    }
    return nullptr;
}

}  // namespace
}  // namespace vcl
