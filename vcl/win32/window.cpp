#include "vcl/win32/window.h"

#include "vcl/win32/wide_calls.h"

namespace vcl {
namespace {

ErrorSink errorSink = nullptr;

}  // namespace

ErrorSink SetErrorSink(ErrorSink sink) noexcept {
    const ErrorSink before = errorSink;
    errorSink = sink;
    return before;
}

void ReportError() noexcept {
    if (errorSink) errorSink();
}

void MessageTarget::RegisterClassOnce(const wchar_t* className, HICON icon) {
    WNDCLASSEXW wc{};
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, className, &wc)) return;
    wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &MessageTarget::Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = icon;
    wc.lpszClassName = className;
    if (!RegisterClassExW(&wc)) win32::ThrowLastError(u"Cannot register a window class");
}

void MessageTarget::CreateBound(const Creation& creation) {
    const HWND hwnd = CreateWindowExW(0, creation.className, creation.caption, creation.style,
                                      creation.x, creation.y, creation.width, creation.height,
                                      creation.owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd) win32::ThrowLastError(u"Cannot create a window");
}

LRESULT CALLBACK MessageTarget::Procedure(HWND hwnd, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<MessageTarget*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self =
            static_cast<MessageTarget*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before the handler runs, because Default passes handle_ on, already for this
        // message.
        self->handle_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // A few messages (WM_GETMINMAXINFO) come before WM_NCCREATE.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    try {
        result = self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ReportError();
        // A result of 0 for WM_NCCREATE would cancel the creation, so the default answer stands in
        // for the failed handler's.
        result = message == WM_NCCREATE ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    }
    // Unlinked only after the handler, which still needs the handle; the object must therefore
    // outlive its HandleMessage call.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
    }
    return result;
}

}  // namespace vcl
