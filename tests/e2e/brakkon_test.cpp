// The registry lister started for real and watched from outside: its window, its listing
// compared with an independent reading of the registry through the system's reg.exe, the
// error box of a bad key name, and the start-up show commands.
//
// Every test here reads all scan roots and several write scan roots, so they hold one
// shared lock and never overlap (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tests/reference/guid_rules.h"
#include "tools/driver/driver.h"
#include "tools/driver/keyboard.h"

namespace e2e {
namespace {

const std::vector<std::wstring> kScanRoots = {
    L"CLSID",
    L"Interface",
    L"Record",
    L"TypeLib",
    L"AppID",
    L"SOFTWARE\\Microsoft\\HTMLHelp\\2.0\\LocalReg\\CLSID",
    L"Wow6432Node\\DirectShow\\MediaObjects",
};

// "Record" does not exist in a fresh prefix and no other program looks at it, so the tests
// build their own keys there.
constexpr wchar_t kFixtureRoot[] = L"Record";

// The lister sees the registry view of its own bitness, as this test does: a 32-bit
// program on 64-bit Windows gets the 32-bit view, where 32-bit COM classes are registered.
constexpr bool kIs64Bit = sizeof(void*) == 8;
// reg.exe's switch for the same view.
constexpr const wchar_t* kRegExeView = kIs64Bit ? L" /reg:64" : L" /reg:32";

bool KeyExists(const std::wstring& root) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, root.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// What the line shows for a default value as reg.exe prints it.
std::wstring ValueText(bool present, const std::wstring& type, const std::wstring& data) {
    if (!present || data.empty()) return L"";
    if (type == L"REG_SZ" || type == L"REG_EXPAND_SZ") {
        return data.size() > 100 ? data.substr(0, 100) + L"..." : data;
    }
    return L"<Not a string!>";
}

// The lines the lister should write for one scan root, built from reg.exe's listing of the
// root's whole tree: its direct subkeys in the registry's own order with their default
// values. A name that the tagging rejects ends the list, as it ends the scan.
struct RootListing {
    std::vector<std::wstring> lines;
    bool stoppedByBadName = false;
};

RootListing ExpectedLinesFor(const std::wstring& root, const std::wstring& scratch) {
    RootListing listing;
    // A new file each time: a helper of the last reg.exe run may still hold the last one.
    static int run = 0;
    const CommandResult reg =
        RunCapturingOutput(L"C:\\windows\\system32\\reg.exe query \"HKEY_CLASSES_ROOT\\" + root +
                               L"\" /s" + kRegExeView,
                           scratch + L"\\reg-output-" + std::to_wstring(++run) + L".txt");
    if (reg.exitCode != 0) {
        if (KeyExists(root)) {
            throw std::runtime_error("reg.exe failed on an existing key: " + WideToUtf8(root));
        }
        return listing;
    }
    const std::wstring prefix = L"HKEY_CLASSES_ROOT\\" + root + L"\\";
    const std::wstring defaultValue = L"    (Default)    ";
    const std::vector<std::wstring> out = SplitLines(FromCodePage(CP_OEMCP, reg.output));

    for (size_t i = 0; i < out.size(); ++i) {
        const std::wstring& line = out[i];
        if (line.size() <= prefix.size() ||
            CompareStringOrdinal(line.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                 static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL) {
            continue;
        }
        const std::wstring name = line.substr(prefix.size());
        if (name.find(L'\\') != std::wstring::npos) continue;  // deeper than a direct subkey

        bool present = false;
        std::wstring type, data;
        for (size_t j = i + 1; j < out.size() && !out[j].empty(); ++j) {
            if (out[j].rfind(defaultValue, 0) != 0) continue;
            const std::wstring rest = out[j].substr(defaultValue.size());
            const size_t gap = rest.find(L"    ");
            present = true;
            type = rest.substr(0, gap);
            data = gap == std::wstring::npos ? L"" : rest.substr(gap + 4);
        }

        // The GUID rules by their table, not by the lister's own code.
        const std::string guid = reference::Braced(ToCodePage(CP_ACP, name));
        if (!reference::Accepted(guid)) continue;
        const reference::TagOutcome<char> tag = reference::Tag(guid);
        if (tag.badDigitText) {
            listing.stoppedByBadName = true;
            return listing;
        }
        listing.lines.push_back(FromCodePage(CP_ACP, tag.tag) + L" " + FromCodePage(CP_ACP, guid) +
                                L" " + ValueText(present, type, data));
    }
    return listing;
}

// The lister's whole listing as the registry holds it now, root after root until a bad name.
std::vector<std::wstring> ExpectedListing(const std::wstring& scratch,
                                          size_t rootCount = kScanRoots.size()) {
    std::vector<std::wstring> lines;
    for (size_t r = 0; r < rootCount; ++r) {
        RootListing root = ExpectedLinesFor(kScanRoots[r], scratch);
        lines.insert(lines.end(), root.lines.begin(), root.lines.end());
        if (root.stoppedByBadName) break;
    }
    return lines;
}

struct Brakkon {
    Process process;
    ProgramWindows windows;
    HWND memo = nullptr;
};

Brakkon Start(const std::wstring& exe = BrakkonExe(), std::optional<WORD> show = SW_SHOWNORMAL) {
    Brakkon b{Process::Start(exe, show), {}, nullptr};
    b.windows = WaitForProgramWindows(b.process);
    // The memo comes a moment after its window.
    if (b.windows.main) WaitUntil([&] { return (b.memo = MemoOf(b.windows.main)) != nullptr; });
    return b;
}

// The scan runs inside the show event, before the window is displayed and before the
// message loop runs; a displayed window that answers messages has finished it.
bool WaitForListing(const Brakkon& b) {
    return WaitUntil([&] {
        return b.process.FindMessageBox() == nullptr && IsWindowVisible(b.windows.main) &&
               Answers(b.windows.main);
    });
}

void ExpectClosesWithExitCodeZero(Brakkon& b) {
    ASSERT_TRUE(CloseAndWait(b.process, b.windows.main)) << "still running after WM_CLOSE";
    EXPECT_EQ(b.process.ExitCode(), 0u);
}

TEST(Brakkon, ListsEveryGuidKeyAsAnIndependentReadingOfTheRegistryGivesIt) {
    const std::wstring scratch = ScratchFolder(L"brakkon-listing");
    const std::wstring hundred(100, L'h');
    // The fixture keys, in the order the registry lists them (by name, ignoring case: the
    // bare name sorts before every name in braces), and the line each gives.
    const struct {
        const wchar_t* name;
        DWORD type;         // REG_NONE: the key has no default value
        std::wstring text;  // the value, for the string types
        std::string bytes;  // the value, for the others
        std::wstring line;  // empty: no line
    } keys[] = {
        {L"20000000-0000-4000-9000-000000000000", REG_SZ, L"bare name", "",
         L"RFCRND {20000000-0000-4000-9000-000000000000} bare name"},
        {L"{10000000-0000-1000-8000-000000000000}", REG_SZ, L"Clock  ", "",
         L"RFCTIM {10000000-0000-1000-8000-000000000000} Clock  "},
        {L"{30000000-0000-4000-a000-000000000000}", REG_SZ, hundred, "",
         L"RFCRND {30000000-0000-4000-a000-000000000000} " + hundred},
        {L"{40000000-0000-4000-b000-000000000000}", REG_SZ, hundred + L"x", "",
         L"RFCRND {40000000-0000-4000-b000-000000000000} " + hundred + L"..."},
        {L"{50000000-0000-5000-c000-000000000000}", REG_EXPAND_SZ, L"%SystemRoot%\\x", "",
         L"MSFT   {50000000-0000-5000-c000-000000000000} %SystemRoot%\\x"},
        {L"{60000000-0000-0000-d000-000000000000}", REG_DWORD, L"", std::string("\7\0\0\0", 4),
         L"MSFT   {60000000-0000-0000-d000-000000000000} <Not a string!>"},
        {L"{70000000-0000-a000-e000-000000000000}", REG_BINARY, L"", "",
         L"RES!   {70000000-0000-a000-e000-000000000000} "},
        {L"{80000000-0000-F000-7000-000000000000}", REG_BINARY, L"", "\1\2\3",
         L"NCS    {80000000-0000-F000-7000-000000000000} <Not a string!>"},
        {L"{90000000-0000-4000-8000-000000000000}", REG_NONE, L"", "",
         L"RFCRND {90000000-0000-4000-8000-000000000000} "},
        {L"{A0000000-0000-4000-8000-000000000000}", REG_SZ, L"Gr\u00fc\u00dfe", "",
         L"RFCRND {A0000000-0000-4000-8000-000000000000} Gr\u00fc\u00dfe"},
        {L"A1000000000040008000000000000000", REG_SZ, L"no dashes", "", L""},
        {L"NotAGuid", REG_SZ, L"skipped", "", L""},
    };
    ClassesKey fixture(kFixtureRoot);
    std::vector<std::wstring> expectedFixtureLines;
    for (const auto& k : keys) {
        if (k.type == REG_NONE) {
            fixture.AddSubkey(k.name);
        } else if (k.type == REG_SZ || k.type == REG_EXPAND_SZ) {
            fixture.AddStringSubkey(k.name, k.text, k.type);
        } else {
            fixture.AddSubkey(k.name, k.type, k.bytes.data(), static_cast<DWORD>(k.bytes.size()));
        }
        if (!k.line.empty()) expectedFixtureLines.push_back(k.line);
    }

    const std::vector<std::wstring> expected = ExpectedListing(scratch);
    ASSERT_GT(expected.size(), 500u) << "the prefix registers hundreds of GUID keys";

    Brakkon b = Start();
    ASSERT_NE(b.windows.main, nullptr);
    ASSERT_NE(b.memo, nullptr);
    ASSERT_TRUE(WaitForListing(b));
    const std::wstring text = ReadText(b.memo);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), L"\r\n") << "every line ends with a line break";
    const std::vector<std::wstring> shown = SplitLines(text);

    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_EQ(WideToUtf8(shown[i]), WideToUtf8(expected[i])) << "line " << i + 1;
    }

    // The fixture's lines, as written out above, stand as one block; its other keys give
    // none.
    EXPECT_NE(std::search(shown.begin(), shown.end(), expectedFixtureLines.begin(),
                          expectedFixtureLines.end()),
              shown.end());
    for (const auto& k : keys) {
        if (!k.line.empty()) continue;
        EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [&](const std::wstring& line) {
            return line.find(k.name) != std::wstring::npos;
        })) << WideToUtf8(k.name);
    }

    ExpectClosesWithExitCodeZero(b);
}

TEST(Brakkon, WindowLayoutAndTaskBarEntry) {
    Brakkon b = Start();
    ASSERT_NE(b.windows.main, nullptr);
    ASSERT_NE(b.memo, nullptr);
    ASSERT_TRUE(WaitForListing(b));
    const HWND main = b.windows.main;

    const RECT outer = ScreenRect(main);
    EXPECT_EQ(outer.left, 303);
    EXPECT_EQ(outer.top, 205);
    EXPECT_EQ(Width(outer), 962);
    EXPECT_EQ(Height(outer), 618);
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_FALSE(IsIconic(main));
    const LONG_PTR style = Style(main);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);

    // The memo keeps its designed margins (8, 8, 12, 10) to the client area.
    const RECT client = ClientRect(main);
    const RECT memo = RectInParent(b.memo);
    EXPECT_EQ(memo.left, 8);
    EXPECT_EQ(memo.top, 8);
    EXPECT_EQ(client.right - memo.right, 12);
    EXPECT_EQ(client.bottom - memo.bottom, 10);
    // At the designed client size the memo has its designed size; the frame here need not
    // be as thick as designed, so size the window to that client area first.
    ASSERT_TRUE(SetWindowPos(main, nullptr, 0, 0, Width(outer) - Width(client) + 946,
                             Height(outer) - Height(client) + 580,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(Answers(main));
    ASSERT_EQ(Width(ClientRect(main)), 946);
    ASSERT_EQ(Height(ClientRect(main)), 580);
    EXPECT_EQ(Width(RectInParent(b.memo)), 926);
    EXPECT_EQ(Height(RectInParent(b.memo)), 562);
    const LONG_PTR memoStyle = Style(b.memo);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_FALSE(memoStyle & WS_HSCROLL);
    EXPECT_TRUE(IsWindowVisible(b.memo));

    // No word wrap: each text line is one line of the box, though many run past its width.
    const size_t textLines = SplitLines(ReadText(b.memo)).size();
    ASSERT_GT(textLines, 0u);
    EXPECT_EQ(static_cast<size_t>(Send(b.memo, EM_GETLINECOUNT)), textLines + 1)
        << "the last line break leaves one empty line in the box";

    // The Start button exists but is never shown.
    const std::vector<HWND> buttons = ChildrenOfClass(main, L"Button");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(Caption(buttons[0]), L"Start");
    EXPECT_FALSE(IsWindowVisible(buttons[0]));

    // The task-bar entry belongs to the application window, which owns the main window and
    // has the program title as caption; the owned main window gets no entry of its own.
    const HWND app = b.windows.application;
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GetAncestor(app, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
    EXPECT_EQ(Caption(app), L"brakkon");
    EXPECT_TRUE(IsWindowVisible(app));
    EXPECT_FALSE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    // Resizing keeps the memo's distances to all four edges of the client area.
    for (const SIZE size : {SIZE{1300, 900}, SIZE{500, 300}, SIZE{962, 618}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        ASSERT_TRUE(SetWindowPos(main, nullptr, 0, 0, size.cx, size.cy,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
        ASSERT_TRUE(Answers(main));
        EXPECT_EQ(MarginsIn(main, b.memo), kMemoMargins);
    }

    ExpectClosesWithExitCodeZero(b);
}

struct BadNameCase {
    const wchar_t* exeName;  // nullptr: the delivered file
    const wchar_t* title;
    const wchar_t* badName;
    const wchar_t* message;
};

TEST(Brakkon, BadKeyNameShowsErrorBoxThenTheLinesListedBeforeIt) {
    const BadNameCase cases[] = {
        {nullptr, L"brakkon", L"{30000000-0000-x000-8000-000000000000}",
         L"'$x' is not a valid integer value."},
        {L"PoMX.Test.exe", L"Pomx", L"{3short}", L"'$' is not a valid integer value."},
        {nullptr, L"brakkon", L"{30000000-0000-4000-\u00e9000-000000000000}",
         L"'$\u00e9' is not a valid integer value."},
    };
    const std::wstring scratch = ScratchFolder(L"brakkon-bad-name");
    for (const BadNameCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.badName));
        std::vector<std::wstring> expected;
        {
            ClassesKey fixture(kFixtureRoot);
            // In listing order: two good names, the bad one, one more good name.
            fixture.AddStringSubkey(L"{10000000-0000-4000-8000-000000000000}", L"first");
            fixture.AddStringSubkey(L"{20000000-0000-1000-8000-000000000000}", L"second");
            fixture.AddStringSubkey(c.badName, L"bad");
            fixture.AddStringSubkey(L"{40000000-0000-4000-8000-000000000000}", L"after");
            expected = ExpectedListing(scratch, 2);
            expected.push_back(L"RFCRND {10000000-0000-4000-8000-000000000000} first");
            expected.push_back(L"RFCTIM {20000000-0000-1000-8000-000000000000} second");

            const std::wstring exe =
                c.exeName ? CopyProgramAs(BrakkonExe(), scratch, c.exeName) : BrakkonExe();
            Brakkon b = Start(exe);
            ASSERT_NE(b.windows.main, nullptr);
            const HWND box = b.process.WaitForMessageBox();
            ASSERT_NE(box, nullptr) << "no message box";
            // The box comes while the show event runs, before the window is displayed.
            EXPECT_FALSE(IsWindowVisible(b.windows.main));

            // The main window is not displayed yet; the application window owns the box.
            EXPECT_EQ(ErrorBoxDifferences(box, c.message, c.title, b.windows.application), "");
            EXPECT_EQ(Caption(b.windows.application), c.title);

            ASSERT_TRUE(PressMessageBoxButton(box, IDOK));
            ASSERT_TRUE(WaitForListing(b));
            const std::vector<std::wstring> shown = SplitLines(ReadText(b.memo));
            ASSERT_EQ(shown.size(), expected.size());
            EXPECT_TRUE(shown == expected)
                << "first difference at line "
                << std::mismatch(shown.begin(), shown.end(), expected.begin()).first -
                       shown.begin() + 1;
            EXPECT_EQ(b.process.FindMessageBox(), nullptr) << "only one message box";
            ExpectClosesWithExitCodeZero(b);
        }
    }
}

TEST(Brakkon, MinimisedStartScansAtTheFirstRestoreOnly) {
    const std::wstring scratch = ScratchFolder(L"brakkon-minimised");
    Brakkon b = Start(BrakkonExe(), SW_SHOWMINNOACTIVE);
    ASSERT_NE(b.windows.main, nullptr);
    ASSERT_NE(b.windows.application, nullptr);
    ASSERT_NE(b.memo, nullptr);
    // In the message loop with only the task-bar entry up, and nothing scanned.
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(b.windows.application) != 0; }));
    ASSERT_TRUE(Answers(b.windows.application));
    EXPECT_FALSE(IsWindowVisible(b.windows.main));
    EXPECT_EQ(ReadText(b.memo), L"");

    // What the task bar does when the user clicks the entry.
    ASSERT_TRUE(PostMessageW(b.windows.application, WM_SYSCOMMAND, SC_RESTORE, 0));
    ASSERT_TRUE(WaitForListing(b));
    EXPECT_FALSE(IsIconic(b.windows.main));
    const std::wstring listed = ReadText(b.memo);
    EXPECT_EQ(SplitLines(listed), ExpectedListing(scratch));

    // Minimising and restoring again does not scan again: a key added meanwhile stays out.
    ClassesKey fixture(kFixtureRoot);
    fixture.AddStringSubkey(L"{00000000-0000-4000-8000-0000000000aa}", L"added later");
    ASSERT_TRUE(PostMessageW(b.windows.application, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(b.windows.application) != 0; }));
    ASSERT_TRUE(PostMessageW(b.windows.application, WM_SYSCOMMAND, SC_RESTORE, 0));
    ASSERT_TRUE(WaitUntil([&] {
        return !IsIconic(b.windows.application) && IsWindowVisible(b.windows.main) &&
               Answers(b.windows.main);
    }));
    EXPECT_EQ(ReadText(b.memo), listed);

    ExpectClosesWithExitCodeZero(b);
}

TEST(Brakkon, MaximisedStartOpensMaximisedWithTheList) {
    Brakkon b = Start(BrakkonExe(), SW_SHOWMAXIMIZED);
    ASSERT_NE(b.windows.main, nullptr);
    ASSERT_TRUE(WaitForListing(b));
    EXPECT_TRUE(IsZoomed(b.windows.main));
    EXPECT_FALSE(ReadText(b.memo).empty());
    // The memo follows the window, keeping its margins.
    EXPECT_EQ(MarginsIn(b.windows.main, b.memo), kMemoMargins);
    ExpectClosesWithExitCodeZero(b);
}

// A class key made in one registry view only (KEY_WOW64_32KEY or KEY_WOW64_64KEY), with a
// default value; removed from that view when the object goes.
class ViewKey {
public:
    ViewKey(std::wstring path, REGSAM view, const std::wstring& value)
        : path_(L"Software\\Classes\\" + std::move(path)), view_(view) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS | view_, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot create " + WideToUtf8(path_));
        }
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ViewKey(const ViewKey&) = delete;
    ViewKey& operator=(const ViewKey&) = delete;
    ~ViewKey() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), view_, 0); }

    // Whether the key can be opened through the given view.
    bool SeenIn(REGSAM view) const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, KEY_READ | view, &key) !=
            ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

private:
    std::wstring path_;
    REGSAM view_;
};

TEST(Brakkon, ListsTheRegistryViewOfItsOwnBitness) {
    const std::wstring scratch = ScratchFolder(L"brakkon-views");
    // Class identifiers are kept apart per view, so each of these keys exists in one only.
    const ViewKey only32(L"CLSID\\{03200000-0000-4000-8000-000000000032}", KEY_WOW64_32KEY,
                         L"32-bit class");
    const ViewKey only64(L"CLSID\\{06400000-0000-4000-8000-000000000064}", KEY_WOW64_64KEY,
                         L"64-bit class");
    ASSERT_TRUE(only32.SeenIn(KEY_WOW64_32KEY));
    ASSERT_FALSE(only32.SeenIn(KEY_WOW64_64KEY)) << "the views are not apart in this prefix";
    ASSERT_TRUE(only64.SeenIn(KEY_WOW64_64KEY));
    ASSERT_FALSE(only64.SeenIn(KEY_WOW64_32KEY)) << "the views are not apart in this prefix";

    Brakkon b = Start();
    ASSERT_NE(b.windows.main, nullptr);
    ASSERT_TRUE(WaitForListing(b));
    const std::vector<std::wstring> shown = SplitLines(ReadText(b.memo));
    const auto listed = [&](const wchar_t* line) {
        return std::find(shown.begin(), shown.end(), line) != shown.end();
    };
    EXPECT_EQ(listed(L"RFCRND {03200000-0000-4000-8000-000000000032} 32-bit class"), !kIs64Bit);
    EXPECT_EQ(listed(L"RFCRND {06400000-0000-4000-8000-000000000064} 64-bit class"), kIs64Bit);
    // And the whole list is what reg.exe reads in the same view.
    EXPECT_EQ(shown, ExpectedListing(scratch));
    ExpectClosesWithExitCodeZero(b);
}

// Ctrl+A selects the whole list, so that Ctrl+C copies all of it at once; the list itself
// stays as it is.
TEST(Brakkon, CtrlASelectsTheWholeListAndCtrlCCopiesIt) {
    Brakkon b = Start();
    ASSERT_NE(b.windows.main, nullptr);
    ASSERT_TRUE(WaitForListing(b));
    const HWND main = b.windows.main;
    const std::wstring text = ReadText(b.memo);
    ASSERT_GT(text.size(), 65535u) << "long enough that 16-bit offsets would not do";
    ASSERT_TRUE(BringToFront(main));
    ASSERT_EQ(FocusOf(main), b.memo);
    Send(b.memo, EM_SETSEL, 10, 10);

    const Selection all{0, static_cast<DWORD>(text.size())};
    EXPECT_TRUE(TypeKeyUntil(main, 'A', true, [&] { return SelectionOf(b.memo) == all; }))
        << SelectionOf(b.memo);
    ClearClipboard();
    EXPECT_TRUE(TypeKeyUntil(main, 'C', true, [&] { return ClipboardText() == text; }))
        << "the clipboard holds " << (ClipboardText() ? ClipboardText()->size() : 0)
        << " characters";
    EXPECT_EQ(ReadText(b.memo), text);
    ExpectClosesWithExitCodeZero(b);
}

}  // namespace
}  // namespace e2e
