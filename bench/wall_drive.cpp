// One press of a velmora-like program's button on a text of a given size, driven from
// outside as press_drive does, for the wall benchmark: where the program or its floor can
// no longer press, what it says and what its box holds then.
//
//   wall_drive.exe PROGRAM.exe long|short MIB
//
// The text is MIB MiB of UTF-16 in lines of 3,000 characters (long) or 55 (short), line
// break included, each with a GUID before a colon, so that a press rewrites every line.
// It is pasted into a freshly started program through the clipboard, the button is
// clicked, and the press ends when the click handler returns or a message box of the
// program appears; a box is read and closed. The box is then read back in pieces and
// checked: after a press without a message it must hold the annotation pass's result
// (computed here), and after a message exactly the text pasted. The floor
// (annotator_floor.exe) is handed the result before it starts, as press_drive hands it.
//
// Prints one line: lines, characters, the seconds of paste and press, the program's peak
// resident size during the press (reset after the paste) and its size before the paste,
// then the outcome, one of
//   pressed        no message, and the box holds the result
//   kept           a message, and the box holds exactly its text as before
//   not_pasted     the box did not take the pasted text (nothing is pressed)
//   kept_silently  no message, and the box holds exactly its text as before (the floor
//                  does not look whether the box took its write)
//   WRONG_...      anything else: the box changed but not to the result, or the program
//                  ended; the exit code is then 1
// and last the message, quoted. To spare the driver's memory at the largest sizes, it keeps
// no text but the floor's copy of the result: the texts' lengths and hashes are compared.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "bench/unix_process.h"
#include "tests/texts/annotated.h"
#include "tools/driver/driver.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Millis;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// An hour: a press far from linear still ends and gets measured.
constexpr Millis kLong{3600000};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "wall_drive: %s (error %lu)\n", what.c_str(), GetLastError());
    std::exit(1);
}

// A text as its length and a hash of its UTF-16 units (FNV-1a, 64 bits), fed in pieces.
struct Digest {
    std::uint64_t hash = 14695981039346656037u;
    size_t length = 0;
    void Add(std::u16string_view piece) {
        for (char16_t c : piece) {
            hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211u;
        }
        length += piece.size();
    }
    bool operator==(const Digest& other) const {
        return hash == other.hash && length == other.length;
    }
};

std::u16string Decimal(size_t i, size_t width) {
    std::u16string digits;
    for (; i > 0 || digits.empty(); i /= 10) digits.insert(digits.begin(), u'0' + i % 10);
    if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
    return digits;
}

// Line i of the text, without its line break: a GUID, a colon, text up to width
// characters. GUIDs of every variant and version, so that every tag is written.
std::u16string MakeLine(size_t i, size_t width, std::uint64_t& random) {
    static const char16_t kHex[] = u"0123456789abcdef";
    std::u16string line;
    line.reserve(width);
    for (int k = 0; k < 32; ++k) {
        random = random * 6364136223846793005u + 1442695040888963407u;
        line += kHex[(random >> 33) % 16];
        if (k == 7 || k == 11 || k == 15 || k == 19) line += u'-';
    }
    line += u": entry " + Decimal(i, 9);
    static const std::u16string kWords = u" a value of the entry, registered as read";
    while (line.size() < width) {
        line.append(kWords, 0, std::min(kWords.size(), width - line.size()));
    }
    return line;
}

// The clipboard holds memory of its own; the text is made straight into it.
class ClipboardText {
public:
    explicit ClipboardText(size_t chars)
        : memory_(GlobalAlloc(GMEM_MOVEABLE, (chars + 1) * sizeof(char16_t))) {
        if (!memory_) Fail("no memory for the clipboard");
        at_ = static_cast<char16_t*>(GlobalLock(memory_));
        start_ = at_;
    }
    void Append(std::u16string_view piece) {
        std::memcpy(at_, piece.data(), piece.size() * sizeof(char16_t));
        at_ += piece.size();
    }
    // Puts the text on the clipboard, which owns it from then on.
    void Put() {
        *at_ = u'\0';
        GlobalUnlock(memory_);
        if (!OpenClipboard(nullptr)) Fail("cannot open the clipboard");
        EmptyClipboard();
        if (!SetClipboardData(CF_UNICODETEXT, memory_)) Fail("cannot set the clipboard");
        CloseClipboard();
        memory_ = nullptr;
    }
    size_t Size() const { return static_cast<size_t>(at_ - start_); }

private:
    HGLOBAL memory_;
    char16_t* start_;
    char16_t* at_;
};

void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Hands the result to the floor in a named shared memory block; the handle keeps it alive.
HANDLE ShareResult(const std::u16string& result) {
    const size_t bytes = (result.size() + 1) * sizeof(char16_t);
    HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                           static_cast<DWORD>(static_cast<unsigned long long>(bytes) >> 32),
                           static_cast<DWORD>(bytes), L"Local\\AnnotatorFloorResult");
    if (!mapping) Fail("cannot share the result");
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (!view) Fail("cannot share the result");
    std::memcpy(view, result.c_str(), bytes);
    UnmapViewOfFile(view);
    return mapping;
}

// The box's text as the control copies it out, in pieces, into a digest: each piece is
// selected, copied and read where the clipboard holds it.
Digest ReadBox(HWND memo, size_t length) {
    constexpr size_t kPiece = 8000000;
    Digest digest;
    for (size_t start = 0; start < length; start += kPiece) {
        const size_t end = std::min(length, start + kPiece);
        EmptyTheClipboard();
        e2e::Send(memo, EM_SETSEL, start, static_cast<LPARAM>(end), kLong);
        e2e::Send(memo, WM_COPY, 0, 0, kLong);
        if (!OpenClipboard(nullptr)) Fail("cannot open the clipboard");
        size_t got = 0;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
                const size_t room = GlobalSize(data) / sizeof(char16_t);
                got = std::u16string_view(chars, room).find(u'\0');
                if (got == std::u16string_view::npos) got = room;
                digest.Add(std::u16string_view(chars, got));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        if (got != end - start) {
            Fail("the copy of characters " + std::to_string(start) + ".." + std::to_string(end) +
                 " gave " + std::to_string(got));
        }
    }
    EmptyTheClipboard();
    return digest;
}

std::string Quoted(const std::wstring& text) {
    std::string out = "\"";
    for (const char c : e2e::WideToUtf8(text)) {
        if (c == '\n' || c == '\r') {
            out += ' ';
        } else {
            out += c == '"' ? '\'' : c;
        }
    }
    return out + "\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 || (std::wstring(argv[2]) != L"long" && std::wstring(argv[2]) != L"short")) {
        std::fprintf(stderr, "usage: wall_drive PROGRAM.exe long|short MIB\n");
        return 2;
    }
    const std::wstring exe = argv[1];
    const bool isFloor = exe.find(L"annotator_floor") != std::wstring::npos;
    const size_t width = std::wstring(argv[2]) == L"long" ? 3000 : 55;
    const double mib = std::wcstod(argv[3], nullptr);
    const auto lineCount = static_cast<size_t>(mib * 1048576 / 2 / width);

    // The text and what a press makes of it, a batch of lines at a time.
    ClipboardText input(lineCount * width);
    Digest pasted;
    Digest expected;
    std::u16string result;  // only the floor needs it whole
    {
        std::uint64_t random = 0x9E3779B97F4A7C15u;
        constexpr size_t kBatch = 4096;
        std::vector<std::u16string> lines;
        for (size_t first = 0; first < lineCount; first += kBatch) {
            lines.clear();
            for (size_t i = first; i < std::min(lineCount, first + kBatch); ++i) {
                lines.push_back(MakeLine(i, width - 2, random));
                input.Append(lines.back());
                input.Append(u"\r\n");
                pasted.Add(lines.back());
                pasted.Add(u"\r\n");
            }
            for (const std::u16string& line : texts::Annotated(lines)) {
                expected.Add(line);
                expected.Add(u"\r\n");
                if (isFloor) {
                    result += line;
                    result += u"\r\n";
                }
            }
        }
    }
    HANDLE shared = isFloor ? ShareResult(result) : nullptr;
    std::u16string().swap(result);

    e2e::Process program = e2e::Process::Start(exe);
    const HWND form = program.WaitForWindow(
        [](HWND w) { return IsWindowVisible(w) && e2e::Caption(w) == L"Pomenar"; }, Millis{120000});
    if (!form) Fail("the program's window did not appear");
    // The floor has copied the result before it made its window.
    if (shared) CloseHandle(shared);
    HWND memo = nullptr;
    for (HWND edit : e2e::ChildrenOfClass(form, L"Edit")) {
        if (e2e::Style(edit) & ES_MULTILINE) memo = edit;
    }
    const std::vector<HWND> buttons = e2e::ChildrenOfClass(form, L"Button");
    if (!memo || buttons.empty()) Fail("controls not found");
    const HWND button = buttons.front();
    const UnixProcess unix(exe, "wall_drive");
    if (!unix.Found()) Fail("the program's Unix process was not found");
    const double startMiB = unix.StatusMiB("VmRSS");

    auto start = Clock::now();
    input.Put();
    e2e::Send(memo, EM_SETSEL, 0, -1, kLong);
    e2e::Send(memo, WM_PASTE, 0, 0, kLong);
    EmptyTheClipboard();
    const double paste = Seconds(Clock::now() - start);
    const auto held = static_cast<size_t>(static_cast<DWORD>(e2e::Send(memo, WM_GETTEXTLENGTH)));
    std::printf("lines %zu chars %zu paste_s %.2f ", lineCount, pasted.length, paste);
    if (held != pasted.length) {
        std::printf(
            "press_s 0 peak_mib 0 start_mib %.1f outcome not_pasted message \"the box "
            "took %zu characters of the paste\"\n",
            startMiB, held);
        return 0;
    }

    if (!unix.ResetPeak()) Fail("cannot reset the peak resident size");
    start = Clock::now();
    e2e::PendingClick click(button);
    HWND box = nullptr;
    e2e::WaitUntil(
        [&] {
            box = program.FindMessageBox();
            return box != nullptr || click.Done() || !program.Running();
        },
        kLong, Millis{20});
    const double press = Seconds(Clock::now() - start);
    const double peakMiB = unix.StatusMiB("VmHWM");
    if (!program.Running()) {
        std::printf(
            "press_s %.2f peak_mib %.1f start_mib %.1f outcome WRONG_ended message \"the "
            "program ended during the press\"\n",
            press, peakMiB, startMiB);
        return 1;
    }
    std::wstring message;
    if (box) {
        message = e2e::ReadMessageBox(box).text;
        e2e::PressMessageBoxButton(box, IDOK, kLong);
        if (!click.Wait(kLong)) Fail("the press did not end after its message");
    } else if (!click.Done()) {
        Fail("the press did not end");
    }

    const auto length = static_cast<size_t>(static_cast<DWORD>(e2e::Send(memo, WM_GETTEXTLENGTH)));
    const Digest shown = ReadBox(memo, length);
    const char* outcome = nullptr;
    if (shown == expected && !box) {
        outcome = "pressed";
    } else if (shown == pasted) {
        outcome = box ? "kept" : "kept_silently";
    } else {
        outcome = box ? "WRONG_changed" : "WRONG_silent";
    }
    std::printf("press_s %.2f peak_mib %.1f start_mib %.1f outcome %s message %s\n", press, peakMiB,
                startMiB, outcome, Quoted(message).c_str());
    e2e::CloseAndWait(program, form, kLong);
    return outcome[0] == 'W' ? 1 : 0;
}
