/*
 * Drives another process through window messages and Win32 calls, with each failed system call it
 * reports turned into an exception carrying the last error. Launching gives an owner of the
 * process handles, whose window searches yield the HWNDs that the free functions then read, fill,
 * click or close. Polling goes through one wait loop that pumps this thread's messages, and a
 * click sent with a callback relies on that, since its completion is delivered only while the
 * sending thread handles messages. Text reaches a control by messages or through the clipboard,
 * which is shared with other programs and so is opened with retries. Icons are recognised by
 * comparing screen pixels with candidates drawn into a memory bitmap.
 */
#include "tools/driver/driver.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The number in the message is the thread's last error as it stands at this call, so it means
// something only after a failed system call that sets it.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

// Ordinal comparison that ignores case, so the user's locale plays no part: "Button" equals
// "BUTTON". Texts of different lengths never reach the system call.
bool SameText(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Empties the queue and returns without waiting. PeekMessageW also lets in messages sent by other
// threads and the results of SendMessageCallback, even when nothing is posted.
void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

std::wstring FromCodePage(UINT codePage, std::string_view bytes) {
    // The conversion treats a length of 0 as an error, so empty text is answered here.
    if (bytes.empty()) return {};
    // With no buffer the call only returns the length needed. The byte count is given explicitly,
    // so no NUL is counted or written: three ASCII bytes give a string of size 3.
    const int n =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

std::wstring ToWindowsPath(std::string_view path) {
    std::wstring out = Utf8ToWide(path);
    std::replace(out.begin(), out.end(), L'/', L'\\');
    // Tests the path as it was given, because out has backslashes by now: "/build/app.exe" becomes
    // "\build\app.exe" and then "Z:\build\app.exe", while "build/app.exe" gets no drive.
    if (!path.empty() && path.front() == '/') out.insert(0, L"Z:");
    return out;
}

bool WaitUntil(const std::function<bool()>& ready, Millis timeout, Millis step) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Pumping comes before the question, so that a callback that is already due counts in this
        // round. The deadline is tested last: even a timeout of 0 asks ready() once.
        PumpMessages();
        if (ready()) return true;
        if (Clock::now() >= deadline) return false;
        // Sleeps while staying ready for sent messages and callbacks.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(step.count()), QS_ALLINPUT);
    }
}

// ---------------------------------------------------------------------------------------

Process::Process(std::wstring exe, std::optional<WORD> show, std::wstring arguments)
    : exe_(std::move(exe)), show_(show), arguments_(std::move(arguments)) {}

Process Process::Start(const std::wstring& exe, std::optional<WORD> show,
                       const std::wstring& arguments) {
    // If Launch throws, the destructor finds null handles and has nothing to end or close.
    Process process(exe, show, arguments);
    process.Launch();
    return process;
}

void Process::Launch() {
    // The quotes keep a path with spaces together as the program's first argument. The string is
    // not const because CreateProcessW may write into its command line buffer.
    std::wstring commandLine = L"\"" + exe_ + L"\"";
    if (!arguments_.empty()) commandLine += L" " + arguments_;
    std::wstring folder = exe_;
    const size_t slash = folder.find_last_of(L"\\/");
    // "Z:\build\app.exe" gives "Z:\build". A bare file name gives an empty folder, which is passed
    // on as nullptr, so the program starts in this process's current folder.
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (show_) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *show_;
    }
    PROCESS_INFORMATION info{};
    const auto create = [&] {
        return CreateProcessW(exe_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &info) != 0;
    };
    if (!create()) {
        // Wine itself can fail to start a program, rarely and under load: one more try, as
        // scripts/wine-run.sh gives a test binary. A program that is not there stays so.
        const DWORD error = GetLastError();
        // These two errors mean that the file or its folder is missing, which a second try cannot
        // change.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            Fail("cannot start " + WideToUtf8(exe_));
        }
        std::fprintf(stderr, "e2e: Wine could not start %s (error %lu); trying once more\n",
                     WideToUtf8(exe_).c_str(), static_cast<unsigned long>(error));
        if (!create()) Fail("cannot start " + WideToUtf8(exe_) + " at the second try either");
    }
    // The members are set only after a successful start, so a launch that throws leaves both
    // handles null.
    process_ = info.hProcess;
    thread_ = info.hThread;
    id_ = info.dwProcessId;
}

void Process::StartAgain() {
    // The old process is ended and its handles closed first, since Launch overwrites the members
    // without looking at them.
    Release();
    Launch();
}

// Taking the handles out of other leaves it null, so its destructor neither ends the process nor
// closes handles that now belong here.
Process::Process(Process&& other) noexcept
    : exe_(std::move(other.exe_)),
      show_(other.show_),
      arguments_(std::move(other.arguments_)),
      process_(std::exchange(other.process_, nullptr)),
      thread_(std::exchange(other.thread_, nullptr)),
      id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
    // Without this test, assigning an object to itself would terminate its own process in Release.
    if (this != &other) {
        Release();
        exe_ = std::move(other.exe_);
        show_ = other.show_;
        arguments_ = std::move(other.arguments_);
        process_ = std::exchange(other.process_, nullptr);
        thread_ = std::exchange(other.thread_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Process::~Process() { Release(); }

// Ends the process if it still runs, then gives up both handles. Termination has to come first
// because it needs the open handle, and the nulls at the end make a second call do nothing.
void Process::Release() {
    if (process_) {
        if (Running()) Terminate();
        CloseHandle(process_);
    }
    if (thread_) CloseHandle(thread_);
    process_ = thread_ = nullptr;
}

// False means a timeout or a failed wait. Unlike WaitUntil, this wait pumps no messages.
bool Process::WaitForExit(Millis timeout) const {
    return WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

// A process handle is signalled once the process has ended, so a wait of 0 that times out means it
// still runs. A failed wait, as on a null handle, counts as not running.
bool Process::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

DWORD Process::ExitCode() const {
    // For a process that still runs the system call succeeds with STILL_ACTIVE, so asking too
    // early raises no error here.
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) Fail("cannot read the exit code");
    return code;
}

void Process::Terminate() {
    TerminateProcess(process_, 99);
    // TerminateProcess only starts the ending and returns, so this waits up to 10 seconds for the
    // process to be gone. It would then report exit code 99.
    WaitForSingleObject(process_, 10000);
}

namespace {

// Travels through EnumWindows as its LPARAM: id goes in as the filter, found and error come out.
struct WindowSearch {
    DWORD id;
    std::vector<HWND> found;
    // An error inside the callback, thrown again once EnumWindows has returned.
    std::exception_ptr error;
};

// Callbacks are named functions rather than lambdas: a lambda does not convert to the
// stdcall function pointer that 32-bit Windows calls.
BOOL CALLBACK CollectWindowOfProcess(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // TRUE goes on with the enumeration, so windows of other processes are merely passed over.
    if (owner != s->id) return TRUE;
    // No exception may unwind through the system's frames that called us: it ends the
    // enumeration instead.
    try {
        s->found.push_back(window);
    } catch (...) {
        s->error = std::current_exception();
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::vector<HWND> Process::TopLevelWindows() const {
    WindowSearch search{id_, {}, nullptr};
    EnumWindows(CollectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    // The callback stored its exception and stopped the enumeration, so the list is incomplete and
    // the error goes on to the caller from here.
    if (search.error) std::rethrow_exception(search.error);
    return search.found;
}

HWND Process::WaitForWindow(const std::function<bool(HWND)>& matches, Millis timeout) const {
    HWND hit = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : TopLevelWindows()) {
                if (matches(w)) {
                    hit = w;
                    return true;
                }
            }
            // The end of the process ends the wait too, so a program that has exited does not cost
            // the full timeout. hit is then still null, which is why the result of WaitUntil is
            // not used.
            return !Running();
        },
        timeout);
    return hit;
}

HWND Process::FindMessageBox() const {
    for (HWND w : TopLevelWindows()) {
        // The class is that of standard dialogs in general, so any visible dialog of this class
        // counts as a message box here. Hidden ones are passed over.
        if (ClassName(w) == L"#32770" && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

HWND Process::WaitForMessageBox(Millis timeout) const {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            box = FindMessageBox();
            // Stops as well when the process has ended. box is looked up anew in each round, so it
            // holds what the last round found.
            return box != nullptr || !Running();
        },
        timeout);
    return box;
}

// ---------------------------------------------------------------------------------------

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    const int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? static_cast<size_t>(n) : 0);
}

std::wstring Caption(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One character more than the length, for the NUL that GetWindowTextW writes. The text is then
    // cut to the count really copied, as the reported length may be larger and the caption may
    // change between the two calls.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(window, text.data(), length + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

LONG_PTR Style(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }

LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, Millis timeout) {
    DWORD_PTR result = 0;
    // The return value tells only whether the message was answered, and the answer itself comes in
    // result, so an answer of 0 is not taken for a failure.
    if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL,
                             static_cast<UINT>(timeout.count()), &result)) {
        Fail("message " + std::to_string(message) + " was not answered");
    }
    return static_cast<LRESULT>(result);
}

std::wstring ReadText(HWND control) {
    const auto length = static_cast<size_t>(Send(control, WM_GETTEXTLENGTH));
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<size_t>(
        Send(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    // WM_GETTEXT takes the buffer size with the NUL and answers the count without it: for a length
    // of 5 it is given 6 and answers 5. The smaller number wins if the text changed in between.
    text.resize(std::min(copied, length));
    return text;
}

namespace {

// Another program of the run may hold the clipboard for a moment.
void OpenClipboardOrThrow() {
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) {
        Fail("cannot open the clipboard");
    }
}

void EmptyTheClipboard() {
    OpenClipboardOrThrow();
    EmptyClipboard();
    CloseClipboard();
}

// The clipboard's text up to its first NUL, bounded by its block, or nothing at all.
std::optional<std::wstring> TakeClipboardText() {
    OpenClipboardOrThrow();
    std::optional<std::wstring> text;
    // The handle stays the clipboard's property: it is not freed, and the characters are copied
    // out before the clipboard closes. A block that starts with a NUL gives an empty string, which
    // differs from no text at all.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            const size_t room = GlobalSize(data) / sizeof(wchar_t);
            text.emplace(chars, std::find(chars, chars + room, L'\0'));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

std::wstring ReadTextByCopying(HWND control, size_t pieceSize, Millis timeout) {
    // With a piece size of 0 the loop below would never advance.
    if (pieceSize == 0) throw std::invalid_argument("pieces of no characters");
    const auto length = static_cast<size_t>(Send(control, WM_GETTEXTLENGTH));
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    // The positions come back through the two pointers because the message's return value has only
    // 16 bits for each, too few for long texts.
    Send(control, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
         reinterpret_cast<LPARAM>(&selectionEnd));
    std::wstring text;
    text.reserve(length);
    for (size_t start = 0; start < length; start += pieceSize) {
        // The last range may be shorter: a length of 10 in pieces of 4 gives 0..4, 4..8 and 8..10.
        const size_t end = std::min(length, start + pieceSize);
        // Emptied first, so that a copy that does not happen cannot pass for this piece.
        EmptyTheClipboard();
        Send(control, EM_SETSEL, start, static_cast<LPARAM>(end));
        Send(control, WM_COPY, 0, 0, timeout);
        const std::optional<std::wstring> piece = TakeClipboardText();
        if (!piece || piece->size() != end - start) {
            throw std::runtime_error(
                "the copy of characters " + std::to_string(start) + ".." + std::to_string(end) +
                " gave " + (piece ? std::to_string(piece->size()) + " characters" : "no text"));
        }
        text += *piece;
    }
    Send(control, EM_SETSEL, selectionStart, static_cast<LPARAM>(selectionEnd));
    EmptyTheClipboard();
    if (text.size() != length) {
        throw std::runtime_error("the pieces copied join to " + std::to_string(text.size()) +
                                 " characters of the box's " + std::to_string(length));
    }
    return text;
}

void SetText(HWND control, std::wstring_view text) {
    constexpr size_t kChunk = 500000;
    // Cuts after a line break where one is near, and never inside a surrogate pair or a
    // CR LF, so that every piece is whole text.
    auto pieceEnd = [&](size_t start) {
        size_t end = std::min(text.size(), start + kChunk);
        if (end == text.size()) return end;
        // Takes the last line feed in the piece, but only from its second half on, so that pieces
        // stay large. From start 0, a line feed at 480000 ends the piece at 480001, while one at
        // 100000 is too early. The cut is then at 500000, or at 499999 if the character before it
        // is a high surrogate or a CR.
        const size_t lf = text.rfind(L'\n', end - 1);
        if (lf != std::wstring_view::npos && lf >= start + kChunk / 2) return lf + 1;
        if (IS_HIGH_SURROGATE(text[end - 1]) || text[end - 1] == L'\r') --end;
        return end;
    };
    size_t start = 0;
    size_t end = pieceEnd(0);
    // A copy, because a string_view need not end in a NUL and the message needs one. Empty text
    // still sends WM_SETTEXT, which clears the control, and the loop is skipped.
    std::wstring piece(text.substr(0, end));
    Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(piece.c_str()));
    while (end < text.size()) {
        start = end;
        end = pieceEnd(start);
        piece.assign(text.substr(start, end - start));
        // The length is asked for again before each piece. Selecting from the end to the end puts
        // the caret there, so EM_REPLACESEL inserts the piece and replaces nothing.
        const LRESULT length = Send(control, WM_GETTEXTLENGTH);
        Send(control, EM_SETSEL, static_cast<WPARAM>(length), length);
        Send(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    }
}

void PasteText(HWND control, std::wstring_view text, Millis timeout) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard takes only movable global memory, hence a handle that is locked for the copy
    // and unlocked before it is handed over.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) Fail("no memory for the clipboard");
    auto* data = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), data);
    data[text.size()] = L'\0';
    GlobalUnlock(memory);
    // Another program of the run may hold the clipboard for a moment.
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) {
        GlobalFree(memory);
        Fail("cannot open the clipboard");
    }
    EmptyClipboard();
    // On success the system owns the memory and it must not be freed here. Only a refused block is
    // still ours.
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!set) {
        GlobalFree(memory);
        Fail("cannot put the text on the clipboard");
    }
    Send(control, EM_SETSEL, 0, -1);
    Send(control, WM_PASTE, 0, 0, timeout);
    // A single try without an error: the text has already been pasted, so a clipboard held by
    // another program does not fail the call.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    // Walks the direct children only; grandchildren are not included.
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        out.push_back(w);
    }
    return out;
}

std::vector<HWND> ChildrenOfClass(HWND parent, std::wstring_view className) {
    std::vector<HWND> out;
    for (HWND w : Children(parent)) {
        if (SameText(ClassName(w), className)) out.push_back(w);
    }
    return out;
}

RECT ScreenRect(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) Fail("GetWindowRect");
    return r;
}

RECT RectInParent(HWND child) {
    RECT r = ScreenRect(child);
    // The rectangle is mapped as two points, its corners. With the parent's client area at (100,
    // 50) on the screen, a child at (110, 70)-(160, 90) becomes (10, 20)-(60, 40).
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ClientRect(HWND window) {
    RECT r{};
    if (!GetClientRect(window, &r)) Fail("GetClientRect");
    return r;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    // The call fails unless the structure's size is filled in. It is used because GetFocus sees
    // only the calling thread's own queue. The result is nullptr when no window of that thread has
    // the focus.
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        Fail("GetGUIThreadInfo");
    }
    return info.hwndFocus;
}

bool Answers(HWND window, Millis timeout) {
    DWORD_PTR ignored = 0;
    // WM_NULL asks for no action, so only the fact of an answer counts. Unlike Send, silence gives
    // false and no exception.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL,
                               static_cast<UINT>(timeout.count()), &ignored) != 0;
}

bool BringToFront(HWND window, Millis timeout) {
    return WaitUntil(
        [&] {
            // Asked for again in each round, as the system may refuse the request or another
            // program may take the foreground back. Answers comes last, so success also means that
            // the window's thread is handling messages.
            if (GetForegroundWindow() != window) SetForegroundWindow(window);
            return GetForegroundWindow() == window && Answers(window);
        },
        timeout, Millis{20});
}

// ---------------------------------------------------------------------------------------

struct PendingClick::State {
    // Lives on the heap apart from its PendingClick, because the system keeps its address until
    // the callback has run.
    std::atomic<bool> done{false};
};

// Called on the thread that sent the click, while that thread handles messages, once the button's
// window procedure has returned.
void CALLBACK PendingClick::Finished(HWND, UINT, ULONG_PTR data, LRESULT) {
    reinterpret_cast<State*>(data)->done = true;
}

PendingClick::PendingClick(HWND button) : state_(new State) {
    if (!SendMessageCallbackW(button, BM_CLICK, 0, 0, Finished,
                              reinterpret_cast<ULONG_PTR>(state_))) {
        // Nothing was sent, so no callback will come for the state. It is freed here because the
        // destructor does not run for a constructor that throws.
        delete state_;
        state_ = nullptr;
        Fail("BM_CLICK could not be sent");
    }
}

PendingClick::~PendingClick() {
    // A callback that has not come yet may still come while a later wait pumps messages,
    // so its state is left to it rather than freed under it.
    if (state_ && state_->done) delete state_;
}

bool PendingClick::Done() const {
    // Without pumping, a caller that polls Done in a loop would never see the callback arrive.
    PumpMessages();
    return state_->done;
}

bool PendingClick::Wait(Millis timeout) const {
    return WaitUntil([this] { return state_->done.load(); }, timeout);
}

MessageBoxContent ReadMessageBox(HWND box) {
    MessageBoxContent content;
    content.caption = Caption(box);
    // A control that the box lacks leaves its field as it was: empty text here, a null iconControl
    // for a box without an icon.
    if (HWND text = GetDlgItem(box, 0xFFFF)) content.text = Caption(text);
    content.owner = GetWindow(box, GW_OWNER);
    content.iconControl = GetDlgItem(box, 1088);
    for (HWND w : ChildrenOfClass(box, L"Button")) {
        if (IsWindowVisible(w)) content.buttons.push_back({GetDlgCtrlID(w), Caption(w)});
    }
    // Sorted by id so that the result does not depend on the z-order: Yes (IDYES, 6) comes before
    // No (IDNO, 7).
    std::sort(content.buttons.begin(), content.buttons.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    return content;
}

bool PressMessageBoxButton(HWND box, int id, Millis timeout) {
    HWND button = GetDlgItem(box, id);
    if (!button) return false;
    PendingClick click(button);
    // A hidden box counts as gone. The click's own completion is not awaited, and if it is still
    // outstanding when click goes out of scope, its state is left for the callback.
    return WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, timeout);
}

namespace {

// Handles to DCs and bitmaps need different calls to free them, so each unique_ptr gets its own
// deleter.
struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct GdiObjectDeleter {
    void operator()(HBITMAP object) const { DeleteObject(object); }
};

// A 32-bit top-down bitmap of the given size in a memory DC. Each part is freed by its own
// owner, so that a constructor that fails halfway leaks neither.
class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        if (!dc_) Fail("cannot make a memory DC");
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, so the first pixel in memory is
        // the top left one.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The pixel memory behind bits_ belongs to the bitmap and goes with it, so it is not freed
        // on its own.
        bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        if (!bitmap_) Fail("cannot make a bitmap");
        old_ = SelectObject(dc_.get(), bitmap_.get());
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // A bitmap still selected into a DC cannot be deleted: it goes back out first.
    ~Canvas() { SelectObject(dc_.get(), old_); }
    HDC Dc() const { return dc_.get(); }
    std::vector<DWORD> Pixels() const {
        // GDI may hold drawing calls back in a batch; they have to be finished before the memory
        // is read directly.
        GdiFlush();
        const auto* p = static_cast<const DWORD*>(bits_);
        // Rows of 32-bit pixels have no padding, so width times height values lie in one run.
        std::vector<DWORD> out(p, p + static_cast<size_t>(width_) * height_);
        // The top byte carries no colour and may differ between drawing calls. Cleared, it cannot
        // spoil a comparison of whole images.
        for (DWORD& px : out) px &= 0x00FFFFFF;
        return out;
    }

private:
    int width_, height_;
    // Declared in this order so that the bitmap goes before the DC.
    std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> dc_;
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter> bitmap_;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

std::vector<DWORD> CaptureScreen(const RECT& area) {
    Canvas canvas(Width(area), Height(area));
    HDC screen = GetDC(nullptr);
    // Copies what the screen shows in this area, including any other window that covers it.
    BitBlt(canvas.Dc(), 0, 0, Width(area), Height(area), screen, area.left, area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.Pixels();
}

std::vector<DWORD> DrawSystemIcon(LPCWSTR name, int width, int height, DWORD background) {
    Canvas canvas(width, height);
    // A pixel has red in its third byte and a COLORREF has it in the lowest, so the two are
    // swapped: for the pixel 0x00112233, GetBValue gives 0x11, which goes in as red. GetRValue
    // gives 0x33, the blue.
    HBRUSH brush = CreateSolidBrush(RGB(GetBValue(background), GetGValue(background),
                                        GetRValue(background)));  // pixels are BGR
    RECT all{0, 0, width, height};
    FillRect(canvas.Dc(), &all, brush);
    DeleteObject(brush);
    // With sizes of 0 and no DI_DEFAULTSIZE the icon is drawn at its own size from the top left
    // corner, not stretched to the canvas. LoadIconW gives a shared icon, which must not be
    // destroyed.
    DrawIconEx(canvas.Dc(), 0, 0, LoadIconW(nullptr, name), 0, 0, 0, nullptr, DI_NORMAL);
    return canvas.Pixels();
}

}  // namespace

std::optional<size_t> MatchShownIcon(HWND iconControl, const std::vector<LPCWSTR>& systemIcons,
                                     Millis timeout) {
    SetWindowPos(GetAncestor(iconControl, GA_ROOT), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::optional<size_t> match;
    WaitUntil(
        [&] {
            const RECT area = ScreenRect(iconControl);
            // Without any area there is no bitmap to make and no shown[0] to read below.
            if (Width(area) <= 0 || Height(area) <= 0) return false;
            const std::vector<DWORD> shown = CaptureScreen(area);
            for (size_t i = 0; i < systemIcons.size(); ++i) {
                // The top left pixel is taken as the background, which fits icons that leave that
                // corner clear. Every pixel must be equal, and the first candidate that matches
                // wins. The screen is captured anew in each round, as the control may not be
                // painted yet.
                if (DrawSystemIcon(systemIcons[i], Width(area), Height(area), shown[0]) == shown) {
                    match = i;
                    return true;
                }
            }
            return false;
        },
        timeout, Millis{50});
    return match;
}

bool CloseAndWait(const Process& process, HWND window, Millis timeout) {
    // Posting returns at once, so a program that opens a dialog on closing does not block here.
    // False means that the post failed or that the process did not end in time.
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) return false;
    return process.WaitForExit(timeout);
}

void CopyFileOrThrow(const std::wstring& from, const std::wstring& to) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
        Fail("cannot copy " + WideToUtf8(from) + " to " + WideToUtf8(to));
    }
}

CommandResult RunCapturingOutput(const std::wstring& commandLine, const std::wstring& outputFile,
                                 Millis timeout) {
    // The TRUE makes the handles created with it inheritable; the child can use them only because
    // CreateProcessW below is told to pass handles on as well.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) Fail("cannot create " + WideToUtf8(outputFile));
    // A program that reads its standard input gets the end of the file at once instead of waiting
    // for input.
    HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    // Both streams share one handle and so one file position: neither overwrites what the other
    // wrote.
    startup.hStdError = out;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets a copy. With no separate program
    // name the first word of the line names the program, and the caller has to quote a path with
    // spaces.
    std::wstring line = commandLine;
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    // The child has its own inherited copies, so these are closed whether or not it started.
    CloseHandle(out);
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (!started) Fail("cannot start " + WideToUtf8(commandLine));

    const bool finished =
        WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
    DWORD code = 1;
    if (finished) {
        GetExitCodeProcess(info.hProcess, &code);
    } else {
        // A program that overran its time is ended and its handles are closed before the exception
        // is thrown, so it does not run on after the call.
        TerminateProcess(info.hProcess, 99);
        WaitForSingleObject(info.hProcess, 10000);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (!finished) throw std::runtime_error("timed out: " + WideToUtf8(commandLine));

    // Helpers that the program started may still hold its inherited handle for a moment.
    HANDLE file = CreateFileW(outputFile.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot read " + WideToUtf8(outputFile));
    std::string data;
    char buffer[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop. The bytes are
    // kept as written, with no change of code page or line ends.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        data.append(buffer, got);
    }
    CloseHandle(file);
    return {code, std::move(data)};
}

}  // namespace e2e
