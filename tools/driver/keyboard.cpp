#include "tools/driver/keyboard.h"

#include <vector>

namespace e2e {

void TypeKey(WORD key, bool withControl) {
    std::vector<INPUT> keys;
    const auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        keys.push_back(input);
    };
    if (withControl) add(VK_CONTROL, false);
    add(key, false);
    add(key, true);
    if (withControl) add(VK_CONTROL, true);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

bool TypeKeyUntil(HWND main, WORD key, bool withControl, const std::function<bool()>& done,
                  Millis timeout) {
    return WaitUntil(
        [&] {
            BringToFront(main, Millis{2000});
            TypeKey(key, withControl);
            return WaitUntil(done, Millis{500});
        },
        timeout);
}

Selection SelectionOf(HWND edit) {
    // The pointer form: the packed return value holds only 16 bits of each offset.
    Selection selection;
    Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start),
         reinterpret_cast<LPARAM>(&selection.end));
    return selection;
}

void ClearClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace e2e
