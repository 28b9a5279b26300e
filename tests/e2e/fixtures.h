// What the end-to-end tests share: where the programs are, scratch folders and registry
// keys that clean up after themselves, line splitting, and finding a program's windows.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/driver.h"

namespace e2e {

std::wstring BrakkonExe();
std::wstring VelmoraExe();

// A fresh, empty folder of the build tree for one test.
std::wstring ScratchFolder(const std::wstring& name);

// A copy of a program under another file name in a scratch folder.
std::wstring CopyProgramAs(const std::wstring& exe, const std::wstring& folder,
                           const std::wstring& fileName);

// A key under HKEY_CLASSES_ROOT (which Wine keeps under HKLM\Software\Classes) that the test
// creates and that is removed with everything below it when the object goes.
class ClassesKey {
public:
    explicit ClassesKey(std::wstring path);
    ClassesKey(const ClassesKey&) = delete;
    ClassesKey& operator=(const ClassesKey&) = delete;
    ~ClassesKey();

    // Creates a subkey, optionally with a default value of the given type and raw data.
    void AddSubkey(const std::wstring& name);
    void AddSubkey(const std::wstring& name, DWORD type, const void* data, DWORD size);
    void AddStringSubkey(const std::wstring& name, std::wstring_view value, DWORD type = REG_SZ);

private:
    std::wstring path_;
};

// Lines of an edit control's text, split at CR LF; a final line break ends the last line
// and adds no empty one.
std::vector<std::wstring> SplitLines(std::wstring_view text);
// Every line followed by CR LF.
std::wstring JoinLines(const std::vector<std::wstring>& lines);

// The program's windows: the main window by its caption, and the application window that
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

// One run of brakkon: the lines of its box once the scan is over (the window shown and
// answering, no error box), after which the program is closed. `failure` names the step that
// did not come, or the exit code when it was not 0; it is empty when all went well.
struct BrakkonListing {
    std::vector<std::wstring> lines;
    std::string failure;
};
BrakkonListing ListingOfOneRun();

// True once the window's thread answers a sent message, that is when it is back in a
// message loop (a program busy in a handler answers only when the handler is done or has
// entered a modal loop).
bool Answers(HWND window, Millis timeout = kDefaultTimeout);

// Makes the window the foreground window and waits until it is. Programs started by tests
// running alongside take the foreground when they open; focus checks call this first (the
// window gets back the focus it had when it is activated again).
bool BringToFront(HWND window, Millis timeout = kDefaultTimeout);

// The distances of a child window from the four edges of its parent's client area.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Margins&) const = default;
};
Margins MarginsIn(HWND parent, HWND child);
std::ostream& operator<<(std::ostream& out, const Margins& margins);
// Both programs' memos keep these to their window's client area, however it is sized.
inline constexpr Margins kMemoMargins{8, 8, 12, 10};

// What differs between a message box and the platform's default error display of the given
// message: the message as its text, the program title as caption, owned by owner, one OK
// button and the stop icon. Empty when nothing differs; otherwise one line per difference.
std::string ErrorBoxDifferences(HWND box, std::wstring_view message, std::wstring_view caption,
                                HWND owner);

// Outer size of a window with the given style whose client area has the given size.
SIZE OuterSizeFor(HWND window, int clientWidth, int clientHeight);

}  // namespace e2e
