// Drives a real GUI program from another process, the way UI automation does: starts it
// with a chosen show command, finds its windows, reads and writes its edit controls,
// clicks its buttons without blocking and reads its message boxes.
//
// Every wait has a deadline. A started process that is still running when its handle goes
// out of scope is terminated, so a failed test never leaves a child behind.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/driver/code_page_text.h"

namespace e2e {

using Millis = std::chrono::milliseconds;

// Long enough for a cold start under Wine on a busy machine, short enough that a hung
// program fails its test instead of the whole run.
inline constexpr Millis kDefaultTimeout{30000};

// Text in a code page (CP_UTF8, CP_ACP, CP_OEMCP, ...) and back.
std::wstring FromCodePage(UINT codePage, std::string_view bytes);
inline std::wstring Utf8ToWide(std::string_view utf8) { return FromCodePage(CP_UTF8, utf8); }
inline std::string WideToUtf8(std::wstring_view text) { return ToCodePage(CP_UTF8, text); }

// A path of the build tree as the Windows side sees it: an absolute Unix path goes through
// Wine's Z: drive, which maps the Unix root; slashes become backslashes.
std::wstring ToWindowsPath(std::string_view path);

// Calls ready() until it returns true or the timeout passes, pumping this thread's messages
// in between (SendMessageCallback results arrive that way). Returns the last result.
bool WaitUntil(const std::function<bool()>& ready, Millis timeout = kDefaultTimeout,
               Millis step = Millis{5});

class Process {
public:
    // Starts exe with its own folder as working folder. show is passed through STARTUPINFO
    // (STARTF_USESHOWWINDOW); std::nullopt passes no show command at all. No arguments is
    // {} and not L"": GCC 12 inlines the copy of the literal into callers and warns of a
    // read out of its bounds that the copy cannot make.
    static Process Start(const std::wstring& exe, std::optional<WORD> show = SW_SHOWNORMAL,
                         const std::wstring& arguments = {});

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }

    // Starts the program once more, with the same show command and arguments, in place of
    // this process, which is ended first if it still runs.
    void StartAgain();

    bool WaitForExit(Millis timeout = kDefaultTimeout) const;
    bool Running() const;
    // Valid once the process has exited.
    DWORD ExitCode() const;
    void Terminate();

    // Every top-level window of the process, hidden ones included, in z-order.
    std::vector<HWND> TopLevelWindows() const;
    // The first top-level window that matches, waiting for it to appear; nullptr on timeout.
    HWND WaitForWindow(const std::function<bool(HWND)>& matches,
                       Millis timeout = kDefaultTimeout) const;
    // A visible message box (dialog class "#32770") of the process, waiting for it.
    HWND WaitForMessageBox(Millis timeout = kDefaultTimeout) const;
    // The message box currently up, if any, without waiting.
    HWND FindMessageBox() const;

private:
    Process(std::wstring exe, std::optional<WORD> show, std::wstring arguments);
    void Launch();
    void Release();

    std::wstring exe_;
    std::optional<WORD> show_;
    std::wstring arguments_;
    HANDLE process_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
};

std::wstring ClassName(HWND window);
// The window's caption as the system stores it (no message is sent).
std::wstring Caption(HWND window);
LONG_PTR Style(HWND window);

// Sends with a deadline, so that a hung target fails the call instead of the test run.
LRESULT Send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0,
             Millis timeout = kDefaultTimeout);

// The whole text of a control through WM_GETTEXTLENGTH and WM_GETTEXT.
std::wstring ReadText(HWND control);
// The whole text of an edit control as the control copies it itself: ranges of at most
// pieceSize characters selected with EM_SETSEL, each copied with WM_COPY and taken from the
// clipboard, joined in order. The way for huge texts, of which one cross-process WM_GETTEXT
// is never answered under Wine 10; it answers both Wines alike. Each piece must be exactly
// as long as its range, and the join exactly as long as WM_GETTEXTLENGTH says, or it throws
// std::runtime_error. The control's selection is put back and the clipboard emptied. Each
// copy costs more the longer the whole text is: 13.7 million characters read in pieces of
// 4 million in half the time of pieces of 1 million, under Wine 8 and Wine 10 alike.
constexpr size_t kCopyPiece = 4000000;
std::wstring ReadTextByCopying(HWND control, size_t pieceSize = kCopyPiece,
                               Millis timeout = kDefaultTimeout);
// Sets the whole text of an edit control. Large texts go in pieces: one WM_SETTEXT, then
// appends with EM_REPLACESEL, as one cross-process WM_SETTEXT of millions of characters
// ends the receiving process under Wine.
void SetText(HWND control, std::wstring_view text);

// Replaces the whole text of an edit control as a user pastes it: the text goes on the
// clipboard (CF_UNICODETEXT), then the control gets EM_SETSEL 0,-1 and WM_PASTE. The way for
// huge texts, which WM_SETTEXT cannot carry across processes under Wine. The clipboard is
// emptied again afterwards.
void PasteText(HWND control, std::wstring_view text, Millis timeout = kDefaultTimeout);

// Child windows in z-order, topmost first.
std::vector<HWND> Children(HWND parent);
// Children of the given window class (compared case-insensitively), in z-order.
std::vector<HWND> ChildrenOfClass(HWND parent, std::wstring_view className);

RECT ScreenRect(HWND window);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);
RECT ClientRect(HWND window);
inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

// The window that has the keyboard focus in the thread that owns window.
HWND FocusOf(HWND window);

// True once the window's thread answers a sent message, that is when it is back in a
// message loop (a program busy in a handler answers only when the handler is done or has
// entered a modal loop).
bool Answers(HWND window, Millis timeout = kDefaultTimeout);

// Makes the window the foreground window and waits until it is. Programs started by tests
// running alongside take the foreground when they open; focus checks call this first (the
// window gets back the focus it had when it is activated again).
bool BringToFront(HWND window, Millis timeout = kDefaultTimeout);

// A click sent with SendMessageCallback: it does not wait for the handler, and Done()
// tells when the handler has returned (a modal message box keeps it from returning).
class PendingClick {
public:
    explicit PendingClick(HWND button);
    PendingClick(const PendingClick&) = delete;
    PendingClick& operator=(const PendingClick&) = delete;
    ~PendingClick();

    bool Done() const;
    bool Wait(Millis timeout = kDefaultTimeout) const;

private:
    struct State;
    static void CALLBACK Finished(HWND, UINT, ULONG_PTR data, LRESULT);
    State* state_;
};

struct MessageBoxButton {
    int id;
    std::wstring text;
};

struct MessageBoxContent {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    HWND iconControl = nullptr;
    std::vector<MessageBoxButton> buttons;  // the visible ones
};

MessageBoxContent ReadMessageBox(HWND box);
// Presses the box's button with the given id without blocking, then waits for the box to go.
bool PressMessageBoxButton(HWND box, int id, Millis timeout = kDefaultTimeout);

// A numbered resource name, such as a system icon (IDI_HAND) or a resource type (RT_ICON),
// for the wide calls: the driver is built for the ANSI names of <windows.h>, whose macros
// give these numbers as narrow strings, and a number is the same in either form.
inline LPCWSTR WideId(LPCSTR id) { return reinterpret_cast<LPCWSTR>(id); }

// Which of the given system icons (WideId(IDI_HAND), ...) an icon control shows, by
// its pixels on the screen: an icon handle of another process cannot be inspected under
// Wine, and system icon handles differ between processes there. The control's top-level
// window is made topmost so that other programs' windows cannot cover it. Waits until the
// control's pixels equal one candidate drawn on the control's background; returns its index,
// or std::nullopt when none matches before the timeout.
std::optional<size_t> MatchShownIcon(HWND iconControl, const std::vector<LPCWSTR>& systemIcons,
                                     Millis timeout = Millis{10000});

// Closes a top-level window with WM_CLOSE (posted), then waits for the process to exit.
bool CloseAndWait(const Process& process, HWND window, Millis timeout = kDefaultTimeout);

// Copies a file, replacing the target; throws std::runtime_error on failure.
void CopyFileOrThrow(const std::wstring& from, const std::wstring& to);

// Runs a console program with its standard output and error going to outputFile (a file,
// not a pipe: a wineserver started on the way would hold a pipe open), waits for it and
// returns its exit code and what it wrote. Throws std::runtime_error when it cannot be
// started or does not end in time.
struct CommandResult {
    DWORD exitCode = 0;
    std::string output;
};
CommandResult RunCapturingOutput(const std::wstring& commandLine, const std::wstring& outputFile,
                                 Millis timeout = Millis{120000});

}  // namespace e2e
