// The title of either program comes from its file name (up to the first dot, the first
// character as typed, the rest lower case): a renamed copy shows its own on the task-bar
// entry, and the annotator on its error boxes too. Runs the lister, so it takes the
// lister's locks (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/fixtures.h"
#include "tools/driver/driver.h"

namespace e2e {
namespace {

struct TitleCase {
    std::wstring (*exe)();
    const wchar_t* file;
    const wchar_t* title;
    bool annotator;  // has a box and a button to provoke an error box with
};

const TitleCase kTitleCases[] = {
    {BrakkonExe, L"Pomx.Test.exe", L"Pomx", false},
    {BrakkonExe, L"LISTER.EXE", L"Lister", false},
    {VelmoraExe, L"My.Velmora.Tool.exe", L"My", true},
    {VelmoraExe, L"ANNOTATE.EXE", L"Annotate", true},
};

TEST(Title, RenamedCopyTakesItsTitleFromTheFileName) {
    const std::wstring scratch = ScratchFolder(L"renamed");
    for (const auto& c : kTitleCases) {
        SCOPED_TRACE(WideToUtf8(c.file));
        Process process = Process::Start(CopyProgramAs(c.exe(), scratch, c.file));
        const ProgramWindows windows = WaitForProgramWindows(process);
        ASSERT_NE(windows.main, nullptr);
        ASSERT_NE(windows.application, nullptr);
        // Shown and back in the message loop: the lister has listed its keys.
        ASSERT_TRUE(WaitUntil([&] {
            return process.FindMessageBox() == nullptr && IsWindowVisible(windows.main) &&
                   Answers(windows.main);
        }));
        EXPECT_EQ(Caption(windows.application), c.title);
        EXPECT_EQ(Caption(windows.main), kMainCaption);

        if (c.annotator) {
            // A line with a colon and a start column that is no number: an error box.
            for (HWND edit : ChildrenOfClass(windows.main, L"Edit")) {
                SetText(edit, Style(edit) & ES_MULTILINE ? L"a:b" : L"q");
            }
            const auto buttons = ChildrenOfClass(windows.main, L"Button");
            ASSERT_EQ(buttons.size(), 1u);
            PendingClick click(buttons[0]);
            const HWND box = process.WaitForMessageBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(Caption(box), c.title);
            ASSERT_TRUE(PressMessageBoxButton(box, IDOK));
            ASSERT_TRUE(click.Wait());
        }
        ASSERT_TRUE(CloseAndWait(process, windows.main)) << "still running after WM_CLOSE";
        EXPECT_EQ(process.ExitCode(), 0u);
    }
}

}  // namespace
}  // namespace e2e
