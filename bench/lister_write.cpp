// The lister's one write of its list into its memo, against a floor that writes the same
// text into the same box with one WM_SETTEXT. The memo is brakkon's own, built from its
// form description on a shown window; the lines are made in memory as the scan would make
// them (tag, GUID, value), so that the figures are the write alone, without the registry.
//
//   lister_write.exe program|floor LINES
//
// program: Clear, BeginUpdate, one Add per line, EndUpdate, as the Start handler does;
// floor: the same lines joined into one wide text and written with one WM_SETTEXT.
// Prints the seconds and the process's peak working set; exits non-zero when the box does
// not hold the expected text afterwards.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_memo.h"
#include "vcl/unicode.h"
#include "vcl/win32/wide_calls.h"

namespace {

using Clock = std::chrono::steady_clock;

// One line as the scan writes it: a tag, a braced GUID and a default value, some of them
// cut at 100 characters with "...".
std::string Line(int index) {
    static const char* const kTags[] = {"RFCRND", "RFCTIM", "RFCMD5", "RFCSHA", "NCS", "MSFT"};
    char guid[64];
    const auto n = static_cast<unsigned>(index);
    std::snprintf(guid, sizeof guid, "{%08X-%04X-4%03X-8%03X-%012X}", n, n % 0x10000, n % 0x1000,
                  n % 0x1000, n * 7919u);
    std::string value = "Bench class n\xBA " + std::to_string(index);
    if (index % 10 == 0) value = std::string(100, 'x') + "...";
    return std::string(kTags[n % 6]) + " " + guid + " " + value;
}

std::u16string ExpectedText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += Line(i) + "\r\n";
    return vcl::AnsiToUnicode(text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lister_write program|floor LINES\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int count = std::atoi(argv[2]);
    BenchMemo memo;
    const HWND box = memo.Box();

    const auto start = Clock::now();
    if (mode == "program") {
        memo.Clear();
        vcl::TStrings<char>& lines = memo.Lines();
        lines.BeginUpdate();
        for (int i = 0; i < count; ++i) lines.Add(Line(i));
        lines.EndUpdate();
    } else {
        std::u16string text;
        for (int i = 0; i < count; ++i) {
            text += vcl::AnsiToUnicode(Line(i));
            text += u"\r\n";
        }
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    const std::u16string shown = vcl::win32::GetText(box);
    const bool ok = shown == ExpectedText(count);
    std::printf("lines %d chars %zu write_s %.2f peak_mib %.1f %s\n", count, shown.size(), seconds,
                counters.PeakWorkingSetSize / 1048576.0, ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}
