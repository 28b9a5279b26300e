/*
 * Prepares the folders and registry keys a test runs on, and reads or measures what the programs
 * show. Folders and keys are cleared before they are created, so leftovers of a run that broke off
 * do not reach the next one. A folder or key that cannot be created throws std::runtime_error,
 * while the results of the clean-up calls are ignored. The window helpers return values or
 * descriptions for the test to assert on. ListingOfOneRun drives a whole run in a fixed order:
 * start, find the window, wait for the scan, read the box, close.
 */
#include "tests/e2e/fixtures.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

namespace {

// The build passes the programs' paths and the scratch folder as Unix paths of the build
// tree, which the Windows side reaches through Wine's Z: drive.
#ifndef E2E_BRAKKON_EXE
#define E2E_BRAKKON_EXE ""
#endif
#ifndef E2E_VELMORA_EXE
#define E2E_VELMORA_EXE ""
#endif
#ifndef E2E_SCRATCH_DIR
#define E2E_SCRATCH_DIR "e2e-scratch"
#endif

std::wstring ClassesPath(const std::wstring& path) { return L"Software\\Classes\\" + path; }

// Works depth first, because RemoveDirectoryW takes only an empty folder. Errors are not reported:
// a folder that does not exist is simply passed over, and a file that cannot be deleted leaves its
// parent folders standing.
void DeleteFolderTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // These two entries name the folder itself and its parent; following them would
            // recurse without end or delete outside the tree. The continue still evaluates the
            // loop condition, so the search moves on.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolderTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &entry));
        // Closed before the removal below, since an open search handle can keep the folder in use.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring BrakkonExe() { return ToWindowsPath(E2E_BRAKKON_EXE); }
std::wstring VelmoraExe() { return ToWindowsPath(E2E_VELMORA_EXE); }

std::wstring ScratchFolder(const std::wstring& name) {
    const std::wstring root = ToWindowsPath(E2E_SCRATCH_DIR);
    // The result is ignored because the root normally exists already from an earlier test.
    CreateDirectoryW(root.c_str(), nullptr);
    const std::wstring folder = root + L"\\" + name;
    DeleteFolderTree(folder);
    // Also fails when the deletion above left the old folder behind, so a test never starts among
    // stale files.
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        throw std::runtime_error("cannot create " + WideToUtf8(folder));
    }
    return folder;
}

std::wstring CopyProgramAs(const std::wstring& exe, const std::wstring& folder,
                           const std::wstring& fileName) {
    const std::wstring target = folder + L"\\" + fileName;
    CopyFileOrThrow(exe, target);
    return target;
}

ClassesKey::ClassesKey(std::wstring path) : path_(std::move(path)) {
    // Clears what an earlier run may have left, so the key starts without old subkeys or values.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassesPath(path_).c_str());
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, ClassesPath(path_).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create HKCR\\" + WideToUtf8(path_));
    }
    RegCloseKey(key);
}

ClassesKey::~ClassesKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassesPath(path_).c_str()); }

void ClassesKey::AddSubkey(const std::wstring& name) { AddSubkey(name, REG_NONE, nullptr, 0); }

void ClassesKey::AddSubkey(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    const std::wstring path = ClassesPath(path_) + L"\\" + name;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create " + WideToUtf8(path));
    }
    LONG status = ERROR_SUCCESS;
    // REG_NONE with null data is how the one-argument overload asks for a key without a value. Any
    // other type with null data and size 0 still writes an empty value of that type.
    if (data != nullptr || type != REG_NONE) {
        // The null value name selects the key's default value.
        status = RegSetValueExW(key, nullptr, 0, type, static_cast<const BYTE*>(data), size);
    }
    // Closed before the status is checked, so the handle does not leak when the throw follows.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set " + WideToUtf8(path));
}

void ClassesKey::AddStringSubkey(const std::wstring& name, std::wstring_view value, DWORD type) {
    // The stored size counts the closing NUL, as every string value written by the system.
    std::wstring data(value);
    // The copy guarantees the NUL that a string_view need not have. L"ab" is stored as (2 + 1) * 2
    // = 6 bytes.
    AddSubkey(name, type, data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

std::vector<std::wstring> SplitLines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // For "a\r\n\r\nb" the breaks at 1 and 3 give "a" and "", then the rest from 5 gives "b". For
    // "a\r\n" start becomes 3, the size, and the loop ends without an empty last line. Empty text
    // gives no lines.
    while (start < text.size()) {
        const size_t br = text.find(L"\r\n", start);
        if (br == std::wstring_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, br - start));
        start = br + 2;
    }
    return lines;
}

// SplitLines undoes this exactly as long as no line itself contains CR LF.
std::wstring JoinLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const auto& line : lines) text += line + L"\r\n";
    return text;
}

std::string ErrorBoxDifferences(HWND box, std::wstring_view message, std::wstring_view caption,
                                HWND owner) {
    const MessageBoxContent content = ReadMessageBox(box);
    std::string differences;
    const auto differ = [&](const std::string& what) { differences += what + "\n"; };
    if (content.text != message) differ("text \"" + WideToUtf8(content.text) + "\"");
    if (content.caption != caption) differ("caption \"" + WideToUtf8(content.caption) + "\"");
    if (content.owner != owner) differ("owned by another window");
    // The count is tested first, so buttons[0] is not touched when the box has no button.
    if (content.buttons.size() != 1 || content.buttons[0].id != IDOK ||
        content.buttons[0].text != L"OK") {
        differ("not one OK button");
    }
    // IDI_HAND, the stop icon, stands first in the list, so only a match at index 0 passes.
    // Reordering the list would change which icon is accepted.
    if (!content.iconControl ||
        MatchShownIcon(content.iconControl, {WideId(IDI_HAND), WideId(IDI_EXCLAMATION),
                                             WideId(IDI_ASTERISK), WideId(IDI_QUESTION)}) != 0u) {
        differ("not the stop icon");
    }
    return differences;
}

// AdjustWindowRectEx grows the rectangle outwards from the client area, so left and top may turn
// negative and the size must come from the differences. FALSE means the window has no menu bar.
// The window itself is not resized.
SIZE OuterSizeFor(HWND window, int clientWidth, int clientHeight) {
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return {Width(r), Height(r)};
}

Margins MarginsIn(HWND parent, HWND child) {
    const RECT c = ClientRect(parent);
    const RECT r = RectInParent(child);
    // The right and bottom margins count inwards from the far edges: a child ending at 288 in a
    // client area 300 wide has a right margin of 12.
    return {r.left, r.top, c.right - r.right, c.bottom - r.bottom};
}

std::ostream& operator<<(std::ostream& out, const Margins& m) {
    return out << "margins " << m.left << "/" << m.top << "/" << m.right << "/" << m.bottom;
}

BrakkonListing ListingOfOneRun() {
    Process process = Process::Start(BrakkonExe());
    const ProgramWindows windows = WaitForProgramWindows(process);
    if (windows.main == nullptr) return {{}, "no main window: " + windows.failure};
    HWND memo = nullptr;
    // The lambda stores each attempt in memo, so after success it holds the handle that ended the
    // wait.
    if (!WaitUntil([&] { return (memo = MemoOf(windows.main)) != nullptr; }))
        return {{}, "no text box"};
    // Displayed and answering: the scan, which runs inside the show event, is over.
    const bool listed = WaitUntil([&] {
        return process.FindMessageBox() == nullptr && IsWindowVisible(windows.main) &&
               Answers(windows.main);
    });
    // The box is read even if the wait ran out, so the caller sees how far the listing came. The
    // failure text starts with that step and may be extended below, as in "the scan did not end;
    // it did not close".
    BrakkonListing listing{SplitLines(ReadText(memo)), listed ? "" : "the scan did not end; "};
    if (!CloseAndWait(process, windows.main))
        listing.failure += "it did not close";
    else if (process.ExitCode() != 0)
        listing.failure += "exit code " + std::to_string(process.ExitCode());
    return listing;
}

}  // namespace e2e
