// One press of a velmora-like program's button on a huge text, driven from outside the way
// a user works: start the program, put the text on the clipboard and paste it into the box
// (EM_SETSEL 0,-1 and WM_PASTE), click the button and time until the click handler has
// returned, then read the box back (copied out in pieces) and check it. The program is velmora.exe or its floor,
// annotator_floor.exe; both keep velmora's window, so one driver serves both.
//
//   press_drive.exe PROGRAM.exe lines|tagged|mixed|longline|longlines|sparse SIZE [again]
//
// lines: SIZE lines of the usual kind (8 in 10 hold a GUID); tagged: SIZE of those that
// do; mixed: about SIZE characters of lines of mixed length with surrogate pairs;
// longline: one line of SIZE characters; longlines: about SIZE characters of GUID lines of
// 3,000 characters each; sparse: SIZE lines, one in a thousand with a GUID. Afterwards the box must hold the annotation pass's result
// on the same lines, computed here. The floor is handed that result before it starts, in
// a named shared memory block, and writes it. With "again", 10 more lines are then pasted
// at the end and the button pressed a second time, as a user works in steps; the floor
// gets that press's result in a second block, kept until that press has ended.
//
// Prints one line of figures: lines, characters, seconds of the paste and of the press,
// and the program's peak resident size during the press (its peak is reset after the
// paste through Linux's /proc, which Wine maps as Z:\proc), and the resident size at its
// start; with "again" also the seconds and peak of the second press. Exits non-zero when
// the box does not hold what it should.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>
#include <vector>

#include "bench/unix_process.h"
#include "tests/texts/annotated.h"
#include "tests/texts/annotator_lines.h"
#include "tools/driver/driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The program under test, once started: a failed run ends it, so that it does not keep the
// prefix's wineserver (and the script waiting for it) alive.
HANDLE started = nullptr;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "press_drive: %s (error %lu)\n", what, GetLastError());
    if (started) TerminateProcess(started, 1);
    std::exit(1);
}

struct Controls {
    HWND form = nullptr;
    HWND memo = nullptr;
    HWND button = nullptr;
};

struct FindForm {
    DWORD process;
    HWND found;
};

BOOL CALLBACK MatchForm(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FindForm*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    // Compared in place: nothing here may throw through the system's frames that called us.
    if (owner == find->process && IsWindowVisible(window) && wcscmp(caption, L"Pomenar") == 0) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
    auto* controls = reinterpret_cast<Controls*>(param);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (lstrcmpiW(name, L"Edit") == 0 && (GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE)) {
        controls->memo = window;
    } else if (lstrcmpiW(name, L"Button") == 0) {
        controls->button = window;
    }
    return TRUE;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    // An hour: a press that is far from linear still ends and gets measured.
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 3600000, &result)) {
        Fail("the program did not answer");
    }
    return static_cast<LRESULT>(result);
}

void PutOnClipboard(const std::u16string& text) {
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) Fail("no memory for the clipboard");
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) Fail("cannot open the clipboard");
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory)) Fail("cannot set the clipboard");
    CloseClipboard();
}

void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void Paste(HWND memo, const std::u16string& text) {
    PutOnClipboard(text);
    Send(memo, EM_SETSEL, 0, -1);
    Send(memo, WM_PASTE);
    EmptyTheClipboard();
}

// Hands a result to the floor in a named shared memory block; the handle keeps it alive.
HANDLE ShareResult(const std::u16string& result, const wchar_t* name) {
    const size_t bytes = (result.size() + 1) * sizeof(char16_t);
    HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                           static_cast<DWORD>(static_cast<unsigned long long>(bytes) >> 32),
                           static_cast<DWORD>(bytes), name);
    if (!mapping) Fail("cannot share the result");
    if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) {
        std::memcpy(view, result.c_str(), bytes);
        UnmapViewOfFile(view);
    } else {
        Fail("cannot share the result");
    }
    return mapping;
}

// The box's text, copied out in pieces through the clipboard by the end-to-end driver: one
// WM_GETTEXT of millions of characters across processes goes unanswered under Wine 10.
std::u16string ReadBox(HWND memo) {
    try {
        const std::wstring text =
            e2e::ReadTextByCopying(memo, e2e::kCopyPiece, e2e::Millis{3600000});
        return std::u16string(text.begin(), text.end());
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// Pastes at the end of the box's text, as a user adds lines below the ones there.
void PasteAtEnd(HWND memo, const std::u16string& text) {
    const auto length = static_cast<WPARAM>(static_cast<DWORD>(Send(memo, WM_GETTEXTLENGTH)));
    Send(memo, EM_SETSEL, length, static_cast<LPARAM>(length));
    PutOnClipboard(text);
    Send(memo, WM_PASTE);
    EmptyTheClipboard();
}

std::u16string Join(const std::vector<std::u16string>& lines) {
    size_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    std::u16string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

// The annotation pass's result on lines, joined as the box holds them.
std::u16string Annotated(const std::vector<std::u16string>& lines) {
    return Join(texts::Annotated(lines));
}

// Where the box differs from what it should hold.
int Wrong(const std::u16string& shown, const std::u16string& expected, const char* press) {
    size_t at = 0;
    while (at < shown.size() && at < expected.size() && shown[at] == expected[at]) ++at;
    if (started) TerminateProcess(started, 1);
    std::fprintf(stderr,
                 "after the %s press the box differs from the expected text at %zu (%zu vs %zu "
                 "chars)\n",
                 press, at, shown.size(), expected.size());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool again = argc == 5 && std::wstring(argv[4]) == L"again";
    if (argc != 4 && !again) {
        std::fprintf(
            stderr,
            "usage: press_drive PROGRAM.exe lines|tagged|mixed|longline|longlines|sparse SIZE "
            "[again]\n");
        return 2;
    }
    const std::wstring exe = argv[1];
    const std::wstring kind = argv[2];
    const auto size = static_cast<size_t>(std::wcstoull(argv[3], nullptr, 10));

    std::vector<std::u16string> lines;
    if (kind == L"lines") {
        lines = texts::MakeBoxLines(static_cast<int>(size));
    } else if (kind == L"tagged") {
        // The lines that hold no GUID begin with a word; the others with two spaces.
        for (auto& line : texts::MakeBoxLines(static_cast<int>(size + size / 4 + 10))) {
            if (lines.size() == size) break;
            if (line.compare(0, 2, u"  ") == 0) lines.push_back(std::move(line));
        }
    } else if (kind == L"mixed") {
        lines = texts::MakeMixedLines(size);
    } else if (kind == L"longline") {
        lines.push_back(texts::MakeLongLine(size));
    } else if (kind == L"longlines") {
        const std::u16string line = texts::MakeLongLine(3000);
        lines.assign(size / (line.size() + 2) + 1, line);
    } else if (kind == L"sparse") {
        lines = texts::MakeSparseLines(static_cast<int>(size));
    } else {
        Fail("unknown kind of text");
    }
    // The 10 lines a second press finds at the end.
    const std::vector<std::u16string> more = texts::MakeBoxLines(10);
    std::u16string expected;
    std::u16string expectedAgain;
    {
        const std::u16string input = Join(lines);
        expected = Annotated(lines);
        if (again) {
            lines.insert(lines.end(), more.begin(), more.end());
            expectedAgain = Annotated(lines);
        }
        lines = std::vector<std::u16string>();

        // The floor's copies of the results; velmora does not look for them.
        HANDLE result = ShareResult(expected, L"Local\\AnnotatorFloorResult");
        HANDLE resultAgain =
            again ? ShareResult(expectedAgain, L"Local\\AnnotatorFloorResult2") : nullptr;

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        std::wstring commandLine = L"\"" + exe + L"\"";
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info)) {
            Fail("cannot start the program");
        }
        started = info.hProcess;
        WaitForInputIdle(info.hProcess, 60000);
        FindForm find{info.dwProcessId, nullptr};
        for (int tries = 0; tries < 1200 && !find.found; ++tries) {
            EnumWindows(MatchForm, reinterpret_cast<LPARAM>(&find));
            if (!find.found) Sleep(50);
        }
        if (!find.found) Fail("the program's window did not appear");
        // The floor has copied the first result before it made its window; it copies the
        // second at its second press, so that it does not hold it through the first.
        CloseHandle(result);
        Controls c;
        c.form = find.found;
        EnumChildWindows(find.found, MatchControl, reinterpret_cast<LPARAM>(&c));
        if (!c.memo || !c.button) Fail("controls not found");
        const UnixProcess unix(exe, "press_drive");

        const double startMiB = unix.Found() ? unix.StatusMiB("VmRSS") : -1;
        auto start = Clock::now();
        Paste(c.memo, input);
        const double paste = Seconds(Clock::now() - start);
        const size_t chars = input.size();

        if (unix.Found() && !unix.ResetPeak()) Fail("cannot reset the peak resident size");
        start = Clock::now();
        Send(c.button, BM_CLICK);
        const double press = Seconds(Clock::now() - start);
        double peakMiB = unix.Found() ? unix.StatusMiB("VmHWM") : -1;
        if (peakMiB < 0) {
            PROCESS_MEMORY_COUNTERS counters{};
            if (GetProcessMemoryInfo(info.hProcess, &counters, sizeof counters)) {
                peakMiB = counters.PeakWorkingSetSize / 1048576.0;
            }
        }

        const std::u16string shown = ReadBox(c.memo);
        if (shown != expected) return Wrong(shown, expected, "first");

        double pressAgain = 0;
        double peakAgainMiB = -1;
        if (again) {
            PasteAtEnd(c.memo, Join(more));
            if (unix.Found() && !unix.ResetPeak()) Fail("cannot reset the peak resident size");
            start = Clock::now();
            Send(c.button, BM_CLICK);
            pressAgain = Seconds(Clock::now() - start);
            CloseHandle(resultAgain);
            peakAgainMiB = unix.Found() ? unix.StatusMiB("VmHWM") : -1;
            const std::u16string shownAgain = ReadBox(c.memo);
            if (shownAgain != expectedAgain) return Wrong(shownAgain, expectedAgain, "second");
        }
        PostMessageW(c.form, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(info.hProcess, 120000) != WAIT_OBJECT_0) {
            TerminateProcess(info.hProcess, 1);
        }
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);

        std::printf("lines %zu chars %zu paste_s %.2f press_s %.2f peak_mib %.1f start_mib %.1f",
                    kind == L"longline"
                        ? size_t{1}
                        : static_cast<size_t>(std::count(input.begin(), input.end(), u'\n')),
                    chars, paste, press, peakMiB, startMiB);
        if (again) std::printf(" again_s %.2f again_peak_mib %.1f", pressAgain, peakAgainMiB);
        std::printf(" ok\n");
    }
    return 0;
}
