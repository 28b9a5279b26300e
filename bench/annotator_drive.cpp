// Cost of one press of the real velmora's button, measured from outside the way a user's
// press arrives: start the program, fill its text box with 10,000 and then 100,000 lines,
// click the button and time until the click handler has returned. Prints the press, the
// growth from the smaller to the larger box (10 means linear) and, as a baseline from the
// same run, the cost of filling the box with the text from outside: a press has to write
// text of about that size back into the box, so it can hardly cost much less.
//
//   annotator_drive.exe PATH\velmora.exe
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/annotator_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "annotator_drive: %s (error %lu)\n", what, GetLastError());
    std::exit(1);
}

// Copies unit by unit: wchar_t is 16 bits wide on Windows, so surrogate pairs pass through
// unchanged.
std::wstring ToWide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

struct Controls {
    HWND form = nullptr;
    HWND memo = nullptr;
    HWND entry = nullptr;
    HWND button = nullptr;
};

// Carries the wanted process id into MatchForm and the matching window back out; found stays null
// until a window matches.
struct FindForm {
    DWORD process;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. The process, visibility and caption
// tests together pass over other programs' windows and any hidden or differently titled ones of
// the same process.
BOOL CALLBACK MatchForm(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FindForm*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    if (owner == find->process && IsWindowVisible(window) && std::wstring(caption) == L"Pomenar") {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

// Both text boxes share one window class, so the multiline style tells the memo from the entry.
// Every child is visited, and a later match of the same kind would replace an earlier one.
BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
    auto* controls = reinterpret_cast<Controls*>(param);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (lstrcmpiW(name, L"Edit") == 0) {
        if (GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE) {
            controls->memo = window;
        } else {
            controls->entry = window;
        }
    } else if (lstrcmpiW(name, L"Button") == 0) {
        controls->button = window;
    }
    return TRUE;
}

// Owns one running process: once constructed, the form and all three controls have been found.
// Copying is deleted because two owners would close the same handles twice.
class Velmora {
public:
    explicit Velmora(const std::wstring& exe) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // CreateProcessW may write into the command line, hence a modifiable string; the quotes
        // keep a path with spaces as one argument.
        std::wstring commandLine = L"\"" + exe + L"\"";
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info_)) {
            Fail("cannot start velmora");
        }
        WaitForInputIdle(info_.hProcess, 30000);
        FindForm find{info_.dwProcessId, nullptr};
        // Input idle does not promise a visible window, so this polls up to 600 times, 50 ms
        // apart: about 30 seconds.
        for (int tries = 0; tries < 600 && !find.found; ++tries) {
            EnumWindows(MatchForm, reinterpret_cast<LPARAM>(&find));
            if (!find.found) Sleep(50);
        }
        if (!find.found) Fail("velmora's window did not appear");
        controls_.form = find.found;
        EnumChildWindows(find.found, MatchControl, reinterpret_cast<LPARAM>(&controls_));
        if (!controls_.memo || !controls_.entry || !controls_.button) Fail("controls not found");
    }
    // Asks the window to close and allows 30 seconds before ending the process by force. The
    // process handle must stay open until that wait is over.
    ~Velmora() {
        PostMessageW(controls_.form, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(info_.hProcess, 30000) != WAIT_OBJECT_0) {
            TerminateProcess(info_.hProcess, 1);
        }
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    Velmora(const Velmora&) = delete;
    Velmora& operator=(const Velmora&) = delete;

    const Controls& controls() const { return controls_; }

private:
    PROCESS_INFORMATION info_{};
    Controls controls_;
};

// Returns only after the receiving window has handled the message, which is what lets the caller
// time a click. The limit is 600,000 ms, ten minutes.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 600000, &result)) {
        Fail("velmora did not answer");
    }
    return static_cast<LRESULT>(result);
}

// A cross-process WM_SETTEXT of 2,000,000 characters or more ends the receiver under Wine,
// so a large text goes in as one WM_SETTEXT and appends of whole lines.
void SetBoxText(HWND memo, const std::vector<std::u16string>& lines) {
    constexpr size_t kChunk = 1000000;
    std::wstring chunk;
    bool first = true;
    // The first piece replaces the box's old text. Later ones set an empty selection at the end,
    // so that replacing it appends, without an undo record.
    auto flush = [&] {
        if (first) {
            Send(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chunk.c_str()));
            first = false;
        } else {
            const LRESULT end = Send(memo, WM_GETTEXTLENGTH, 0, 0);
            Send(memo, EM_SETSEL, static_cast<WPARAM>(end), end);
            Send(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(chunk.c_str()));
        }
        chunk.clear();
    };
    for (const auto& line : lines) {
        // Flushing before the line is added keeps lines whole; the 2 counts the line break. With
        // 999,950 characters waiting, a line of 60 would make 1,000,012, so the chunk goes out
        // first.
        if (chunk.size() + line.size() + 2 > kChunk) flush();
        chunk += ToWide(line);
        chunk += L"\r\n";
    }
    // An empty list still flushes once, which clears the box.
    if (!chunk.empty() || first) flush();
}

std::wstring GetBoxText(HWND memo) {
    const LRESULT length = Send(memo, WM_GETTEXTLENGTH, 0, 0);
    // One extra place for the terminating NUL, which WM_GETTEXT counts in the buffer size but not
    // in its result.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = Send(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

int CountTagged(const std::wstring& text) {
    int tagged = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        // A last line without a line break runs to the end of the text; start then passes the size
        // and the loop ends.
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        tagged += bench::LooksTagged(std::u16string(line.begin(), line.end())) ? 1 : 0;
        start = end + 2;
    }
    return tagged;
}

struct Figures {
    double fill;
    double press;
};

// Starts a fresh process for each size, so no text or state carries over from the smaller box to
// the larger.
Figures Measure(const std::wstring& exe, int count) {
    const std::vector<std::u16string> lines = bench::MakeBoxLines(count);
    Figures figures{};

    {
        Velmora app(exe);
        const Controls& c = app.controls();
        auto start = Clock::now();
        SetBoxText(c.memo, lines);
        figures.fill = Millis(Clock::now() - start);
        // Set between the two timed stretches, so it counts in neither. Column 1 takes in the two
        // leading blanks of a GUID line, which the pass trims.
        Send(c.entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1"));

        start = Clock::now();
        // BM_CLICK returns after the parent has handled the click notification, so the measured
        // time covers the whole handler.
        Send(c.button, BM_CLICK, 0, 0);
        figures.press = Millis(Clock::now() - start);

        // Read back with the clock stopped. Eight lines in every ten are GUID lines, so 10,000
        // lines must give 8,000 tagged ones; otherwise the timing is discarded and the run fails.
        const int tagged = CountTagged(GetBoxText(c.memo));
        if (tagged != bench::ExpectedReplacements(count)) {
            std::fprintf(stderr, "press replaced %d of %d lines, expected %d\n", tagged, count,
                         bench::ExpectedReplacements(count));
            std::exit(1);
        }
    }

    return figures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: annotator_drive PATH\\velmora.exe\n");
        return 2;
    }
    const int sizes[] = {10000, 100000};
    Figures figures[2];
    std::printf("one press of velmora's button, driven from another process\n");
    std::printf("%10s %12s %12s %14s %12s\n", "lines", "fill ms", "press ms", "us per line",
                "press/fill");
    for (int k = 0; k < 2; ++k) {
        figures[k] = Measure(argv[1], sizes[k]);
        // Milliseconds times 1000 over the line count gives microseconds per line: 50 ms for
        // 10,000 lines is 5.
        std::printf("%10d %12.1f %12.1f %14.2f %12.2f\n", sizes[k], figures[k].fill,
                    figures[k].press, 1000.0 * figures[k].press / sizes[k],
                    figures[k].press / figures[k].fill);
        // Shows the first row before the longer run starts, even when output goes to a pipe.
        std::fflush(stdout);
    }
    std::printf("growth for 10x the lines: %.2f (10 = linear)\n",
                figures[1].press / figures[0].press);
    return 0;
}
