// Real keyboard input to a program, and what it leaves behind: the selection
// of an edit control and the text on the clipboard.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "tools/driver/driver.h"

namespace e2e {

// One press and release of a key through SendInput, with Ctrl held around it when asked.
// It goes to the focused control of the foreground window; the program reads Ctrl from its
// own input state, which posted messages do not change.
void TypeKey(WORD key, bool withControl = false);

// Brings main to the front and types the key until done() holds. A window opened by a test
// alongside may take the foreground at any moment, so only a key whose repetition does no
// harm (Ctrl+A, Ctrl+C) may be pressed this way.
bool TypeKeyUntil(HWND main, WORD key, bool withControl, const std::function<bool()>& done,
                  Millis timeout = Millis{10000});

// The selection of an edit control, in characters, through EM_GETSEL.
struct Selection {
    DWORD start = 0;
    DWORD end = 0;
    bool operator==(const Selection&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Selection& s) {
    return out << "selection " << s.start << ".." << s.end;
}
Selection SelectionOf(HWND edit);

// Empties the clipboard, and reads its text (std::nullopt when it holds none).
void ClearClipboard();
std::optional<std::wstring> ClipboardText();

}  // namespace e2e
