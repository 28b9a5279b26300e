// Shows what a program's window holds, for scripts/run.sh on a machine without a screen:
//
//   driver_cli brakkon|velmora PROGRAM.exe [--ready FILE --close FILE] [--status FILE]
//
// Starts the program, waits for its window, prints the text box to standard output
// (velmora: puts a sample text in, presses Button2, prints the text before and after),
// then, with --ready/--close, creates the ready file and waits for the close file so that
// the caller can take a screenshot meanwhile. Closes the window and exits with the
// program's exit code, which --status also writes to a file for callers that cannot see
// it (a virtual desktop's launcher does not pass it on). Paths may be Unix paths; they are
// reached through the Z: drive.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/driver/driver.h"
#include "tools/driver/program_windows.h"

namespace {

using namespace e2e;

// UTF-8 with Unix line ends, for the terminal of the caller.
void Print(const std::wstring& text) {
    std::string utf8;
    for (char c : WideToUtf8(text)) {
        if (c != '\r') utf8 += c;
    }
    if (!utf8.empty() && utf8.back() != '\n') utf8 += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

void PrintError(const std::string& text) {
    const std::string line = "driver_cli: " + text + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

std::wstring PathArgument(const char* arg) {
    return arg[0] == '/' ? ToWindowsPath(arg) : Utf8ToWide(arg);
}

void WriteFileText(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Nobody can press OK on a screen nobody sees: the box is reported and closed.
void DismissMessageBoxes(const Process& process) {
    while (HWND box = process.FindMessageBox()) {
        const MessageBoxContent content = ReadMessageBox(box);
        PrintError("message box \"" + WideToUtf8(content.caption) +
                   "\": " + WideToUtf8(content.text));
        if (!PressMessageBoxButton(box, IDOK)) break;
    }
}

bool WaitForIdleWindow(const Process& process, HWND main) {
    return WaitUntil(
        [&] {
            DismissMessageBoxes(process);
            DWORD_PTR ignored = 0;
            return IsWindowVisible(main) &&
                   SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) != 0 &&
                   process.FindMessageBox() == nullptr;
        },
        Millis{120000});
}

const wchar_t kSample[] =
    L"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3: Print spooler\r\n"
    L"{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}: Clock service\r\n"
    L"{2E3F4A5B-6C7D-4E8F-C9A0-B1C2D3E4F5A6}: Shell folder\r\n"
    L"a line without a colon\r\n";

struct Options {
    std::string kind;
    std::wstring program, ready, close, status;
};

int Run(const Options& options) {
    const std::string& kind = options.kind;
    const std::wstring& ready = options.ready;
    const std::wstring& close = options.close;

    Process process = Process::Start(options.program);
    const HWND main = WaitForProgramWindows(process, Millis{120000}).main;
    if (!main || !WaitForIdleWindow(process, main)) {
        PrintError("the program's window did not come up");
        return 3;
    }
    const HWND memo = MemoOf(main);
    if (!memo) {
        PrintError("no text box in the window");
        return 3;
    }

    if (kind == "velmora") {
        const std::vector<HWND> buttons = ChildrenOfClass(main, L"Button");
        if (buttons.empty()) {
            PrintError("no button in the window");
            return 3;
        }
        SetText(memo, kSample);
        Print(L"--- before ---\r\n" + ReadText(memo));
        {
            PendingClick click(buttons[0]);
            WaitUntil(
                [&] {
                    DismissMessageBoxes(process);
                    return click.Done();
                },
                Millis{60000});
        }
        Print(L"--- after ---\r\n" + ReadText(memo));
    } else {
        Print(ReadText(memo));
    }

    if (!ready.empty()) {
        // Wine puts what the program drew on the screen a moment after it drew it.
        RedrawWindow(main, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        WaitForIdleWindow(process, main);
        Sleep(1000);
        WriteFileText(ready, "");
        if (!close.empty()) WaitUntil([&] { return FileExists(close); }, Millis{60000});
    }

    // Without a window manager, closing may take Wine a couple of seconds.
    if (!CloseAndWait(process, main, Millis{30000})) {
        PrintError("the program did not end after WM_CLOSE");
        return 4;
    }
    return static_cast<int>(process.ExitCode());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        PrintError(
            "usage: driver_cli brakkon|velmora PROGRAM.exe [--ready FILE --close FILE] "
            "[--status FILE]");
        return 2;
    }
    Options options;
    int status = 5;
    try {
        options.kind = argv[1];
        options.program = PathArgument(argv[2]);
        for (int i = 3; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--ready") options.ready = PathArgument(argv[i + 1]);
            if (option == "--close") options.close = PathArgument(argv[i + 1]);
            if (option == "--status") options.status = PathArgument(argv[i + 1]);
        }
        status = Run(options);
    } catch (const std::exception& e) {
        PrintError(e.what());
    }
    if (!options.status.empty()) WriteFileText(options.status, std::to_string(status) + "\n");
    return status;
}
