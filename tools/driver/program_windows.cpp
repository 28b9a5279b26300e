#include "tools/driver/program_windows.h"

#include <cstdio>
#include <string>
#include <vector>

namespace e2e {

std::string ExitBeforeWindow(DWORD exitCode) {
    char code[64];
    std::snprintf(code, sizeof code, "exit code %lu (0x%08lX)",
                  static_cast<unsigned long>(exitCode), static_cast<unsigned long>(exitCode));
    std::string text = code;
    if (exitCode == kLostByWine) {
        text += ": Wine lost the process (its loader died of a signal, or it never started)";
    } else if (exitCode >= 0xC0000000) {
        text += ": an exception ended it";
    }
    return text;
}

ProgramWindows WaitForProgramWindows(Process& process, Millis timeout) {
    ProgramWindows windows;
    for (int attempt = 1;; ++attempt) {
        windows.main = process.WaitForWindow(
            [](HWND w) { return Caption(w) == kMainCaption && ClassName(w) != L"#32770"; },
            timeout);
        if (windows.main) {
            windows.application = GetWindow(windows.main, GW_OWNER);
            return windows;
        }
        if (process.Running()) {
            windows.failure = "the program runs but showed no window in " +
                              std::to_string(timeout.count()) + " ms";
            break;
        }
        // Every caller fails on this, and says no more than that the window did not come:
        // the exit code tells a crash at the start from an exit, and from Wine losing it.
        const DWORD exitCode = process.ExitCode();
        windows.failure = "the program ended before its window with " + ExitBeforeWindow(exitCode);
        if (exitCode != kLostByWine || attempt == 2) break;
        std::fprintf(stderr, "e2e: %s; starting it once more\n", windows.failure.c_str());
        process.StartAgain();
    }
    std::fprintf(stderr, "e2e: %s\n", windows.failure.c_str());
    return windows;
}

HWND MemoOf(HWND main) {
    for (HWND w : ChildrenOfClass(main, L"Edit")) {
        if (Style(w) & ES_MULTILINE) return w;
    }
    return nullptr;
}

HWND OnlyButtonOf(HWND main) {
    const std::vector<HWND> buttons = ChildrenOfClass(main, L"Button");
    return buttons.size() == 1 ? buttons[0] : nullptr;
}

MemoAndButton WaitForMemoAndButton(HWND main) {
    MemoAndButton found;
    const bool ready = WaitUntil([&] {
        found = {MemoOf(main), OnlyButtonOf(main)};
        return found.memo && found.button && Answers(main);
    });
    return ready ? found : MemoAndButton{};
}

}  // namespace e2e
