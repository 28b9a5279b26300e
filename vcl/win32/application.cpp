#include "vcl/win32/application.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "vcl/error_text.h"
#include "vcl/form_reader.h"
#include "vcl/unicode.h"
#include "vcl/win32/error_box.h"
#include "vcl/win32/wide_calls.h"

namespace vcl {
namespace {

// Posted to the application window: show the main form after a restore has finished.
constexpr UINT kShowMainForm = WM_APP + 1;

TApplication applicationObject;

void ShowEscapedError() noexcept { applicationObject.HandleException(nullptr); }

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::u16string ModuleFileName() {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, win32::Wide(path), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

TApplication* const Application = &applicationObject;

formdesc::Design ReadFormDesign(const std::string& className) {
    return formdesc::ParseForm(win32::LoadResourceData(Utf8ToUtf16(Upper(className))));
}

TApplication::TApplication() { SetErrorSink(&ShowEscapedError); }

TApplication::~TApplication() = default;

void TApplication::Initialize() { Title(); }

const std::u16string& TApplication::Title() {
    if (!title_.empty()) return title_;
    std::u16string name = ModuleFileName();
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
    if (name.size() > 1) {
        CharLowerBuffW(win32::Wide(name) + 1, static_cast<DWORD>(name.size() - 1));
    }
    title_ = name;
    return title_;
}

HICON TApplication::Icon() const {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    return icon ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

void TApplication::EnsureWindow() {
    if (Handle()) return;
    RegisterClassOnce(L"TApplicationWindow", Icon());
    Creation creation;
    creation.className = L"TApplicationWindow";
    creation.caption = win32::Wide(Title());
    creation.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    // Zero size: it is shown, for its task-bar entry, but covers nothing.
    creation.x = GetSystemMetrics(SM_CXSCREEN) / 2;
    creation.y = GetSystemMetrics(SM_CYSCREEN) / 2;
    creation.width = 0;
    creation.height = 0;
    CreateBound(creation);
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    if (!mainForm_) {
        // Only once its window is built: one that fails to build is destroyed before the
        // error box, and must not end the loop that the box runs.
        form->SetCallbacks({[this] { Minimize(); }, [] { PostQuitMessage(0); }});
        mainForm_ = form.get();
    }
    forms_.push_back(std::move(form));
}

void TApplication::Run(MessageSource source) {
    if (!mainForm_) return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    if (show == SW_SHOWMINNOACTIVE || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE) {
        // Only the task-bar entry; the main form, and its show event, come at the first
        // restore.
        ShowWindow(Handle(), show);
        iconic_ = true;
    } else {
        // Shown without ShowWindow, which the system may give the starting process's show
        // command in place of its own on a process's first call: that command is the main
        // form's. Nor activated: the main form, shown next, is.
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        mainForm_->Show(show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }

    MSG message;
    exitCode_ = 0;
    for (;;) {
        const BOOL got = source(&message, nullptr, 0, 0);
        // -1: the queue failed. No error box: it would need the same queue.
        if (got == -1) exitCode_ = 1;
        if (got == 0 || got == -1) break;
        try {
            const bool navigated = std::any_of(forms_.begin(), forms_.end(), [&](const auto& form) {
                return form->PreTranslate(message);
            });
            if (!navigated) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        } catch (...) {
            HandleException(this);
        }
    }
    forms_.clear();
    mainForm_ = nullptr;
    if (Handle()) DestroyWindow(Handle());
}

void TApplication::Minimize() {
    ShowWindow(Handle(), SW_MINIMIZE);
    iconic_ = true;
    if (mainForm_ && IsWindowVisible(mainForm_->Handle())) ShowWindow(mainForm_->Handle(), SW_HIDE);
}

void TApplication::RestoreMainForm() {
    if (!mainForm_ || !mainForm_->Handle()) return;
    if (!IsWindowVisible(mainForm_->Handle())) mainForm_->Show(SW_SHOW);
    SetForegroundWindow(mainForm_->Handle());
    SetActiveWindow(mainForm_->Handle());
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                iconic_ = true;
            } else if (iconic_) {
                iconic_ = false;
                PostMessageW(Handle(), kShowMainForm, 0, 0);
            }
            return 0;
        case kShowMainForm: RestoreMainForm(); return 0;
        case WM_ACTIVATE:
            // Activating the task-bar entry activates the main form.
            if (LOWORD(wParam) != WA_INACTIVE && mainForm_ && mainForm_->Handle() &&
                IsWindowVisible(mainForm_->Handle()) && IsWindowEnabled(mainForm_->Handle())) {
                SetActiveWindow(mainForm_->Handle());
                return 0;
            }
            break;
        case WM_CLOSE:
            if (mainForm_ && mainForm_->Handle()) {
                PostMessageW(mainForm_->Handle(), WM_CLOSE, 0, 0);
                return 0;
            }
            break;
        default: break;
    }
    return Default(message, wParam, lParam);
}

void TApplication::ShowException(const Exception& error) noexcept {
    try {
        win32::ShowErrorBox(error, Title(), Handle());
    } catch (...) {
        // The title could not be made.
        win32::ShowOutOfMemoryBox(title_, Handle());
    }
}

void TApplication::HandleException(TObject* /*sender*/) noexcept {
    if (!std::current_exception()) return;
    try {
        if (const std::optional<Exception> error = CurrentError()) ShowException(*error);
    } catch (...) {
        // Not even the message could be made.
        win32::ShowOutOfMemoryBox(title_, Handle());
    }
}

}  // namespace vcl
