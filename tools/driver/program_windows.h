// The windows of the two programs as the driver finds them: the main window by its caption,
// the application window that owns it, and the text box and the button of the main window.
#pragma once

#include <windows.h>

#include <string>

#include "tools/driver/driver.h"

namespace e2e {

// A program's windows: the main window by its caption, and the application window that
// owns it and carries the task-bar entry. Without a main window, failure says why.
struct ProgramWindows {
    HWND main = nullptr;
    HWND application = nullptr;
    std::string failure;
};

inline constexpr wchar_t kMainCaption[] = L"Pomenar";

// Waits for the main window to exist (shown or not) and returns it with its owner. A
// program that ended before its window is reported on standard error with its exit code.
// When Wine lost it (its loader died of a signal, or Wine could not start it) it is
// started once more, as scripts/wine-run.sh does with a test binary, and process is then
// the new one.
ProgramWindows WaitForProgramWindows(Process& process, Millis timeout = kDefaultTimeout);

// The exit code of a program that ended before its window, and what it says: the code that
// a process lost by Wine shows, or an exception's status.
std::string ExitBeforeWindow(DWORD exitCode);
// What a Windows caller sees of a process whose Unix process Wine lost, its loader killed
// by a signal: an exit with 0 (measured under Wine 8.0, 64- and 32-bit, for SIGKILL and
// SIGTERM). Neither program ends with 0 before its window, as only a close gives 0.
inline constexpr DWORD kLostByWine = 0;

// The program's text box: the one multi-line edit of its main window (nullptr until it has
// one). The one button of a window (nullptr while it has none, or several).
HWND MemoOf(HWND main);
HWND OnlyButtonOf(HWND main);

// The text box and the one button of a started program's main window, waiting until both
// are there and the window answers; nullptr both when they do not come.
struct MemoAndButton {
    HWND memo = nullptr;
    HWND button = nullptr;
};
MemoAndButton WaitForMemoAndButton(HWND main);
}  // namespace e2e
