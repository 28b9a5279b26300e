// The one window procedure of the layer. It finds the C++ object of a window, hands it the
// message, and is the exception firewall: nothing thrown by a handler may unwind through
// the system's frames, so an escaping error goes to the error sink, which the application
// fills with its error display.
#pragma once

#include <windows.h>

namespace vcl {

// Takes the error of the current catch block; called only from inside one.
using ErrorSink = void (*)() noexcept;
// Where errors that escape a handler go from now on. Until a sink is set they are dropped.
// Gives the sink before, so that a caller can put it back.
ErrorSink SetErrorSink(ErrorSink sink) noexcept;
// Hands the error of the current catch block to the sink.
void ReportError() noexcept;

class MessageTarget {
public:
    MessageTarget() = default;
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;
    virtual ~MessageTarget() = default;

    HWND Handle() const { return handle_; }

protected:
    // Called with every message from WM_NCCREATE on, WM_NCCREATE itself included; may throw.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(handle_, message, wParam, lParam);
    }

    // Registers (once) a window class served by the shared procedure. It paints no
    // background of its own: its windows erase theirs.
    static void RegisterClassOnce(const wchar_t* className, HICON icon);

    // What a window of such a class is created with.
    struct Creation {
        const wchar_t* className = nullptr;
        const wchar_t* caption = L"";
        DWORD style = 0;
        // Its outer place and size.
        int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = 0, height = 0;
        HWND owner = nullptr;
    };
    // Creates a window of such a class bound to this object.
    void CreateBound(const Creation& creation);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept;

    HWND handle_ = nullptr;
};

}  // namespace vcl
