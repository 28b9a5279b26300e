#include "vcl/win32/forms.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "vcl/formdesc.h"
#include "vcl/unicode.h"
#include "vcl/win32/application.h"

namespace vcl {
namespace {

// Control ids start above the dialog command ids (IDOK, IDCANCEL, ...).
constexpr int kFirstControlId = 100;

// Layout sums run in 64 bits; what reaches the system is cut to an int.
int ToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Where one axis of an anchored control goes in a client area clientLength long, from its
// designed span [start, end) in a client area designedLength long: anchored to both edges it
// stretches, keeping both margins; to the far edge only it moves with it; else it stays.
std::pair<int, int> AnchoredSpan(int start, int end, int designedLength, int clientLength,
                                 bool nearEdge, bool farEdge) {
    const std::int64_t farMargin = std::int64_t{designedLength} - end;
    const std::int64_t length = std::int64_t{end} - start;
    if (nearEdge && farEdge)
        return {start, ToInt(std::max<std::int64_t>(0, clientLength - farMargin - start))};
    if (farEdge) return {ToInt(clientLength - farMargin - length), ToInt(length)};
    return {start, ToInt(length)};
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::unique_ptr<TControl> DefaultControl(formdesc::Kind kind);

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

TNotifyEvent TForm::BindHandler(const formdesc::Binding& binding, const std::string& owner) const {
    if (binding.handler.empty()) return {};
    const auto found = handlers_.find(binding.handler);
    if (found == handlers_.end()) {
        throw EFormDescriptionError(
            binding.line, owner + ": " + className_ + " has no handler " + binding.handler);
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
    const formdesc::Design design = formdesc::LoadForm(utf8);
    const formdesc::Font font = design.font.value_or(formdesc::Font{});
    if (design.className != className_) {
        throw EFormDescriptionError(design.line, design.name + ": the description is of class " +
                                                     design.className + ", the form is a " +
                                                     className_);
    }
    name_ = design.name;
    fontColour_ = font.colour;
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
    const HFONT formFont = MakeFont(font);
    // The layout was made for a font of textHeight pixels; where the font measures
    // otherwise here, the whole layout grows or shrinks with it.
    const HGDIOBJ old = SelectObject(screen.dc, formFont);
    SIZE measured{};
    GetTextExtentPoint32W(screen.dc, L"0", 1, &measured);
    SelectObject(screen.dc, old);
    const bool rescale = measured.cy > 0 && measured.cy != design.textHeight;
    // MulDiv multiplies in 64 bits; the sums and differences of scaled values below do too.
    auto scale = [&](int value) {
        return rescale ? MulDiv(value, measured.cy, design.textHeight) : value;
    };

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = 0;
    RECT outer{0, 0, scale(design.clientWidth), scale(design.clientHeight)};
    if (design.sized) {
        outer = {0, 0, scale(design.bounds.width), scale(design.bounds.height)};
    } else {
        AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    }
    const bool designed = design.position == formdesc::Position::Designed;

    // The background is painted on WM_ERASEBKGND in the designed colour.
    RegisterClassOnce(L"TFormWindow", nullptr, Application->Icon());
    CreateBound(exStyle, L"TFormWindow", win32::Wide(design.text), style,
                designed ? design.bounds.left : CW_USEDEFAULT,
                designed ? design.bounds.top : CW_USEDEFAULT,
                ToInt(std::int64_t{outer.right} - outer.left),
                ToInt(std::int64_t{outer.bottom} - outer.top), owner);

    RECT client{};
    GetClientRect(Handle(), &client);
    designClientWidth_ = scale(design.clientWidth);
    designClientHeight_ = scale(design.clientHeight);
    colour_ = design.colour;
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);

    OnShow = BindHandler(design.onShow, design.name);
    std::map<int, TControl*> byTabOrder;  // the description makes each control's unique

    for (size_t i = 0; i < design.controls.size(); ++i) {
        const formdesc::Design& cd = design.controls[i];
        std::unique_ptr<TControl> control;
        const auto field = fields_.find(cd.name);
        if (field != fields_.end()) {
            if (field->second.className != cd.className) {
                throw EFormDescriptionError(
                    cd.line, cd.name + ": " + className_ + " keeps it as a " +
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
            button->OnClick = BindHandler(cd.onClick, cd.name);
        }
        anchored_.push_back({control.get(), creation.rect, cd.anchors});
        byTabOrder[cd.tabOrder] = control.get();
        if (field != fields_.end()) field->second.assign(control.get());
        controls_.push_back(std::move(control));
    }
    for (const auto& [fieldName, binding] : fields_) {
        if (!FindControl(fieldName)) {
            throw EFormDescriptionError(design.line, design.name + ": " + className_ + " needs a " +
                                                         binding.className + " named " + fieldName +
                                                         ", which the description lacks");
        }
    }
    for (const auto& [order, control] : byTabOrder) tabOrder_.push_back(control);
    Relayout(client.right, client.bottom);
}

void TForm::Relayout(int clientWidth, int clientHeight) {
    if (anchored_.empty()) return;
    HDWP batch = BeginDeferWindowPos(static_cast<int>(anchored_.size()));
    for (const auto& a : anchored_) {
        const RECT& r = a.designed;
        const auto [left, width] = AnchoredSpan(r.left, r.right, designClientWidth_, clientWidth,
                                                a.anchors.left, a.anchors.right);
        const auto [top, height] = AnchoredSpan(r.top, r.bottom, designClientHeight_, clientHeight,
                                                a.anchors.top, a.anchors.bottom);
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (batch) {
            batch = DeferWindowPos(batch, a.control->Handle(), nullptr, left, top, width, height,
                                   flags);
        } else {
            SetWindowPos(a.control->Handle(), nullptr, left, top, width, height, flags);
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

// Tab and Shift+Tab follow the tab order of the description, Enter presses a focused button.
// The dialog manager is not used for this: it walks controls in z-order, and it puts
// multi-line edits into a mode where Escape closes the window. Ctrl+A selects the whole text
// of an edit box, which the system's single-line edits, and the multi-line ones of older
// systems, do not do themselves.
bool TForm::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN || !Handle()) return false;
    if (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd)) return false;
    if (GetKeyState(VK_MENU) < 0) return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (control && message.wParam == 'A') {
        auto* edit = dynamic_cast<TCustomEdit*>(ControlOf(message.hwnd));
        if (edit) edit->SelectAll();
        return edit != nullptr;
    }
    if (control) return false;
    if (message.wParam == VK_TAB) return SelectNext(GetKeyState(VK_SHIFT) < 0);
    if (message.wParam != VK_RETURN) return false;
    auto* button = dynamic_cast<TButton*>(ControlOf(message.hwnd));
    if (button) button->Click();
    return button != nullptr;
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

std::unique_ptr<TControl> DefaultControl(formdesc::Kind kind) {
    switch (kind) {
        case formdesc::Kind::Button: return std::make_unique<TButton>();
        case formdesc::Kind::Edit: return std::make_unique<TEdit>();
        case formdesc::Kind::Memo: return std::make_unique<TMemo<char16_t>>();
        case formdesc::Kind::Form: break;  // the description cannot nest a form
    }
    return nullptr;
}

}  // namespace
}  // namespace vcl
