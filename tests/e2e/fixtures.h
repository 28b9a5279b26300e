// What the end-to-end tests share: where the programs are, scratch folders and registry
// keys that clean up after themselves, line splitting, one run of brakkon, and what the
// tests judge a window and an error box by.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/driver/driver.h"
#include "tools/driver/program_windows.h"

namespace e2e {

std::wstring BrakkonExe();
std::wstring VelmoraExe();

// A fresh, empty folder of the build tree for one test.
std::wstring ScratchFolder(const std::wstring& name);

// A copy of a program under another file name in a scratch folder.
std::wstring CopyProgramAs(const std::wstring& exe, const std::wstring& folder,
                           const std::wstring& fileName);

// A key under HKEY_CLASSES_ROOT (which Wine keeps under HKLM\Software\Classes) that the test
// creates and that is removed with everything below it when the object goes.
class ClassesKey {
public:
    explicit ClassesKey(std::wstring path);
    ClassesKey(const ClassesKey&) = delete;
    ClassesKey& operator=(const ClassesKey&) = delete;
    ~ClassesKey();

    // Creates a subkey, optionally with a default value of the given type and raw data.
    void AddSubkey(const std::wstring& name);
    void AddSubkey(const std::wstring& name, DWORD type, const void* data, DWORD size);
    void AddStringSubkey(const std::wstring& name, std::wstring_view value, DWORD type = REG_SZ);

private:
    std::wstring path_;
};

// Lines of an edit control's text, split at CR LF; a final line break ends the last line
// and adds no empty one.
std::vector<std::wstring> SplitLines(std::wstring_view text);
// Every line followed by CR LF.
std::wstring JoinLines(const std::vector<std::wstring>& lines);

// One run of brakkon: the lines of its box once the scan is over (the window shown and
// answering, no error box), after which the program is closed. `failure` names the step that
// did not come, or the exit code when it was not 0; it is empty when all went well.
struct BrakkonListing {
    std::vector<std::wstring> lines;
    std::string failure;
};
BrakkonListing ListingOfOneRun();

// The distances of a child window from the four edges of its parent's client area.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Margins&) const = default;
};
Margins MarginsIn(HWND parent, HWND child);
std::ostream& operator<<(std::ostream& out, const Margins& margins);
// Both programs' memos keep these to their window's client area, however it is sized.
inline constexpr Margins kMemoMargins{8, 8, 12, 10};

// What differs between a message box and the platform's default error display of the given
// message: the message as its text, the program title as caption, owned by owner, one OK
// button and the stop icon. Empty when nothing differs; otherwise one line per difference.
std::string ErrorBoxDifferences(HWND box, std::wstring_view message, std::wstring_view caption,
                                HWND owner);

// Outer size of a window with the given style whose client area has the given size.
SIZE OuterSizeFor(HWND window, int clientWidth, int clientHeight);

}  // namespace e2e
