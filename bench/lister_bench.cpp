// How the lister's scan grows with the number of keys: scans a root of 10,000 and one of
// 100,000 GUID-named subkeys and prints the times and their ratio. A linear scan gives a
// ratio near 10; a quadratic one near 100.
//
// Each size is measured three times: the floor, the least the same listing can cost (the
// system's ANSI registry calls in a plain loop, one open by path per subkey, the lines
// formed with the same rules); the scan into a plain string list (the registry work of
// the wrapper); and the scan into a real memo on a real window, with the updates
// suspended as the lister's Start handler suspends them, so that a write-back that does
// not scale shows up here. The scan's time over the floor's is the figure that counts.
//
//   lister_bench.exe [count...]     default: 10000 100000
//   lister_bench.exe keys COUNT | peak memo|floor COUNT | remove
//                                   the steps of the peak pairs (lister_bench.sh): the keys
//                                   made, one listing into the memo or its floor in a
//                                   process of its own, the keys removed
//
// The keys are made by the program itself below HKEY_CLASSES_ROOT and removed at the end;
// run it in a throwaway prefix (lister_bench.sh does).
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/unix_process.h"
#include "bench_memo.h"
#include "guidtag/guidtag.h"
#include "lister/scan_root.h"
#include "vcl/classes.h"
#include "vcl/unicode.h"
#include "vcl/win32/registry.h"

namespace {

constexpr const char* kBenchRoot = "ListerBench";

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "lister_bench: %s\n", what.c_str());
    std::exit(1);
}

void Check(LONG result, const std::string& what) {
    if (result != ERROR_SUCCESS) Fail(what + " failed with error " + std::to_string(result));
}

// A mix of tags and of value lengths, some past the 100 characters the line shows.
std::string GuidName(int index) {
    static const char kVersions[] = "1234456789ABCDEF";
    static const char kVariants[] = "89AB89AB89ABCE07";
    char name[64];
    const auto n = static_cast<unsigned>(index);
    std::snprintf(name, sizeof name, "{%08X-%04X-%c%03X-%c%03X-%012X}", n, n % 0x10000,
                  kVersions[n % 16], n % 0x1000, kVariants[(n / 16) % 16], n % 0x1000, n * 7919u);
    return name;
}

std::string DefaultValue(int index) {
    std::string value = "Bench class number " + std::to_string(index);
    if (index % 10 == 0) value += std::string(120, 'x');
    return value;
}

// The root that MakeKeys(count) makes.
std::string KeysRoot(int count) {
    return std::string(kBenchRoot) + "\\Keys" + std::to_string(count);
}

// The scan root's path below HKEY_CLASSES_ROOT. Names ascend, so that each key is appended
// to its parent's sorted list instead of inserted into it.
std::string MakeKeys(int count) {
    const std::string root = KeysRoot(count);
    HKEY classes = nullptr;
    Check(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes", 0, KEY_ALL_ACCESS, &classes),
          "opening the classes key");
    RegDeleteTreeA(classes, root.c_str());
    HKEY parent = nullptr;
    Check(RegCreateKeyExA(classes, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent,
                          nullptr),
          "creating " + root);
    for (int i = 0; i < count; ++i) {
        HKEY key = nullptr;
        Check(RegCreateKeyExA(parent, GuidName(i).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              "creating a bench key");
        const std::string value = DefaultValue(i);
        Check(RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              "setting a bench value");
        RegCloseKey(key);
    }
    RegCloseKey(parent);
    RegCloseKey(classes);
    return root;
}

// Last name first: each key then comes off the end of its parent's sorted list, where a
// removal from the front would move the whole rest of the list every time.
void RemoveKeys(const std::string& root, int count) {
    HKEY parent = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, root.c_str(), 0, KEY_ALL_ACCESS, &parent) !=
        ERROR_SUCCESS) {
        return;
    }
    for (int i = count - 1; i >= 0; --i) RegDeleteKeyA(parent, GuidName(i).c_str());
    RegCloseKey(parent);
}

void RemoveKeys() {
    HKEY classes = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes", 0, KEY_ALL_ACCESS, &classes) ==
        ERROR_SUCCESS) {
        RegDeleteTreeA(classes, kBenchRoot);
        RegCloseKey(classes);
    }
}

// One scan as the Start handler runs it: one wrapper and one name list, updates of the
// lines suspended around the scan. The time includes the outermost EndUpdate, which is
// also timed on its own: for the memo that is where the text is written.
struct ScanTime {
    double total = 0;
    double endUpdate = 0;
};

ScanTime TimedScan(const std::string& root, vcl::TStrings<char>& lines,
                   const std::function<void()>& beforeWrite = {}) {
    ScanTime time;
    const auto start = Clock::now();
    {
        vcl::TRegistry registry;
        vcl::TStringList<char> names;
        lines.BeginUpdate();
        try {
            registry.SetRootKey(HKEY_CLASSES_ROOT);
            ScanRoot(registry, names, root, lines);
        } catch (...) {
            lines.EndUpdate();
            throw;
        }
    }
    if (beforeWrite) beforeWrite();
    const auto endStart = Clock::now();
    lines.EndUpdate();
    time.endUpdate = SecondsSince(endStart);
    time.total = SecondsSince(start);
    return time;
}

// The floor: the same lines from the system's ANSI calls alone, with no wrapper between,
// the calls that the scan's steps name: the root opened, counted and listed, then for each
// GUID-named subkey an open by its path from HKEY_CLASSES_ROOT, the default value's size,
// its data, and the close.
template <class Each>
double FloorScan(const std::string& root, Each&& each) {
    const auto start = Clock::now();
    HKEY key = nullptr;
    Check(RegOpenKeyExA(HKEY_CLASSES_ROOT, root.c_str(), 0, KEY_READ, &key), "opening " + root);
    DWORD count = 0;
    Check(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr),
          "counting the subkeys");
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = sizeof name;
        Check(RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr),
              "listing a subkey");
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    std::string value;
    for (const std::string& listed : names) {
        const std::string guid = guidtag::NormalizeGuidText(listed);
        if (!guidtag::IsGuidCandidate(guid)) continue;
        HKEY sub = nullptr;
        std::string shown = "!!! <ERROR> !!!";
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (root + "\\" + listed).c_str(), 0, KEY_READ, &sub) ==
            ERROR_SUCCESS) {
            DWORD type = 0;
            DWORD size = 0;
            shown.clear();
            if (RegQueryValueExA(sub, "", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                size > 0) {
                value.assign(size, '\0');
                if (RegQueryValueExA(sub, "", nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                                     &size) == ERROR_SUCCESS) {
                    shown.assign(value.data(), strnlen(value.data(), size));
                }
            }
            if (shown.size() > 100) shown = shown.substr(0, 100) + "...";
            RegCloseKey(sub);
        }
        each(guidtag::FormatTaggedLine<char>(guidtag::GuidTag(guid), guid, shown));
    }
    return SecondsSince(start);
}

double FloorScan(const std::string& root, std::vector<std::string>& lines) {
    return FloorScan(root, [&](std::string&& line) { lines.push_back(std::move(line)); });
}

struct Figures {
    int count;
    double makeKeys;
    double floor;
    ScanTime list;
    ScanTime memo;
};

// A memo's lines are read inside an update, as everywhere.
void CheckLines(vcl::TStrings<char>& lines, int count, const char* where) {
    lines.BeginUpdate();
    struct End {
        vcl::TStrings<char>& lines;
        ~End() { lines.EndUpdate(); }
    } end{lines};
    if (lines.Count() != count) {
        Fail(std::string(where) + " holds " + std::to_string(lines.Count()) + " lines, not " +
             std::to_string(count));
    }
    // Spot checks that the lines are the ones the keys give, not merely as many.
    for (const int index : {0, count / 2, count - 1}) {
        const std::string line = lines[index];
        const std::string guid = GuidName(index);
        std::string shown = DefaultValue(index);
        if (shown.size() > 100) shown = shown.substr(0, 100) + "...";
        const std::string tail = " " + guid + " " + shown;
        const size_t at = line.find(tail);
        if ((at != 6 && at != 7) || line.size() != at + tail.size()) {
            Fail(std::string(where) + " line " + std::to_string(index) + " is wrong: " + line);
        }
    }
}

// One listing into brakkon's memo on a fresh window, in a process of its own, so that its
// peak working set is the listing's: the program's way (the memo cleared, then the scan
// inside one update, written back as the update ends), or the floor's (the same keys read
// by the plain calls, each line appended to one wide text as it is made, and that text
// written with one WM_SETTEXT). Prints the seconds and the peak, taken before the box is
// read back and checked.
int Peak(const std::string& way, int count) {
    const std::string root = KeysRoot(count);
    BenchMemo memo;
    double seconds = 0;
    // The peak until the list is read, and that of the write alone (Linux's peak resident
    // size, started afresh before it), as well as the whole one: where the peak lies.
    double readPeak = 0;
    const auto peak = [] {
        PROCESS_MEMORY_COUNTERS counters{};
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return counters.PeakWorkingSetSize / 1048576.0;
    };
    const UnixProcess self = UnixProcess::Self();
    const auto beforeWrite = [&] {
        readPeak = peak();
        if (!self.ResetPeak()) Fail("cannot reset the peak resident size");
    };
    if (way == "memo") {
        memo.Clear();
        seconds = TimedScan(root, memo.Lines(), beforeWrite).total;
    } else if (way == "floor") {
        const auto start = Clock::now();
        std::u16string text;
        FloorScan(root, [&](std::string&& line) {
            text += vcl::AnsiToUnicode(line);
            text += u"\r\n";
        });
        beforeWrite();
        SendMessageW(memo.Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        seconds = SecondsSince(start);
    } else {
        Fail("peak takes memo or floor");
    }
    const double total = peak();
    const double writePeak = self.StatusMiB("VmHWM");
    CheckLines(memo.Lines(), count, way.c_str());
    std::printf("%s %d keys: %.2f s, peak %.1f MiB, read %.1f MiB, write %.1f MiB\n", way.c_str(),
                count, seconds, total, readPeak, writePeak);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The steps of the peak pairs, which lister_bench.sh runs each in a process of its own.
    const std::string step = argc > 1 ? argv[1] : "";
    if (step == "keys" && argc == 3) {
        MakeKeys(std::atoi(argv[2]));
        return 0;
    }
    if (step == "peak" && argc == 4) {
        try {
            return Peak(argv[2], std::atoi(argv[3]));
        } catch (const std::exception& error) {
            Fail(std::string("error: ") + error.what());
        }
    }
    if (step == "remove" && argc == 2) {
        RemoveKeys();
        return 0;
    }
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {10000, 100000};
    for (const int count : counts) {
        if (count <= 0) Fail("counts must be positive");
    }

    std::vector<Figures> figures;
    try {
        for (const int count : counts) {
            Figures f{count, 0, 0, {}, {}};
            auto start = Clock::now();
            const std::string root = MakeKeys(count);
            f.makeKeys = SecondsSince(start);

            // Floor and scan in turn, twice, each figure the faster of its two runs: the
            // first pass over new keys also warms what the second finds ready.
            vcl::TStringList<char> list;
            for (int round = 0; round < 2; ++round) {
                std::vector<std::string> floorLines;
                const double floor = FloorScan(root, floorLines);
                if (floorLines.size() != static_cast<size_t>(count)) Fail("the floor lost lines");
                list.Clear();
                const ScanTime scan = TimedScan(root, list);
                if (round == 0 || floor < f.floor) f.floor = floor;
                if (round == 0 || scan.total < f.list.total) f.list = scan;
                for (int i = 0; i < count; ++i) {
                    if (list[i] != floorLines[static_cast<size_t>(i)]) {
                        Fail("line " + std::to_string(i) + " differs from the floor's: " + list[i]);
                    }
                }
            }
            CheckLines(list, count, "the string list");

            BenchMemo memo;
            f.memo = TimedScan(root, memo.Lines());
            CheckLines(memo.Lines(), count, "the memo");
            RemoveKeys(root, count);

            std::printf(
                "%7d keys: making keys %7.2f s | floor %7.2f s | scan into a list %7.2f s "
                "(%.2fx the floor) | scan into the memo %7.2f s, of which writing the text "
                "%6.2f s\n",
                f.count, f.makeKeys, f.floor, f.list.total, f.list.total / f.floor, f.memo.total,
                f.memo.endUpdate);
            std::fflush(stdout);
            figures.push_back(f);
        }
    } catch (const std::exception& error) {
        RemoveKeys();
        Fail(std::string("error: ") + error.what());
    }
    RemoveKeys();

    for (size_t i = 1; i < figures.size(); ++i) {
        const Figures& a = figures[i - 1];
        const Figures& b = figures[i];
        std::printf(
            "growth %d -> %d keys: list x%.2f, memo x%.2f, writing the text x%.2f "
            "(linear: about x%.1f)\n",
            a.count, b.count, b.list.total / a.list.total, b.memo.total / a.memo.total,
            b.memo.endUpdate / a.memo.endUpdate, double(b.count) / a.count);
    }
    return 0;
}
