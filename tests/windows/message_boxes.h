// The message boxes that the test's thread opens, read in-process when each comes up (with a
// WH_CBT hook) and closed with OK, so that a test sees what a box showed without a driver.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace message_boxes {

struct Box {
    std::wstring caption;
    std::wstring text;
    bool stopIcon = false;
    int buttons = 0;
    HWND owner = nullptr;
    HWND window = nullptr;
    HCURSOR cursor = nullptr;  // the thread's cursor as the box came up
};
inline std::vector<Box> shownBoxes;

inline LRESULT CALLBACK ReadAndCloseBoxes(int code, WPARAM wParam, LPARAM lParam) {
    const auto window = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    if (code == HCBT_ACTIVATE && GetClassNameW(window, className, 16) &&
        std::wstring(className) == L"#32770") {
        // Under load the system can activate one box twice: it is read once.
        for (const Box& seen : shownBoxes) {
            if (seen.window == window) return CallNextHookEx(nullptr, code, wParam, lParam);
        }
        Box box;
        box.window = window;
        wchar_t text[512] = {};
        GetWindowTextW(window, text, 512);
        box.caption = text;
        // The ids a message box gives its text and its icon.
        GetDlgItemTextW(window, 0xFFFF, text, 512);
        box.text = text;
        const auto icon =
            reinterpret_cast<HICON>(SendDlgItemMessageW(window, 0x0440, STM_GETICON, 0, 0));
        box.stopIcon =
            icon != nullptr && icon == LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_HAND));
        for (HWND child = GetWindow(window, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetClassNameW(child, className, 16) && std::wstring(className) == L"Button" &&
                (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) {
                ++box.buttons;
            }
        }
        box.owner = GetWindow(window, GW_OWNER);
        box.cursor = GetCursor();
        shownBoxes.push_back(box);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// While it lives, every message box of this thread is read and closed.
class BoxReader {
public:
    BoxReader()
        : hook_(SetWindowsHookExW(WH_CBT, ReadAndCloseBoxes, nullptr, GetCurrentThreadId())) {
        shownBoxes.clear();
    }
    BoxReader(const BoxReader&) = delete;
    BoxReader& operator=(const BoxReader&) = delete;
    ~BoxReader() { UnhookWindowsHookEx(hook_); }
    bool Hooked() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

}  // namespace message_boxes
