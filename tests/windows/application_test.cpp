// The application (vcl/win32/application.h) around a program's message loop: the entry
// and its exit codes, a start-up that fails, the task-bar entry that the application's
// window carries (a minimise, a close, an activation) and the main form behind it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "message_boxes.h"
#include "vcl/win32/application.h"
#include "vcl/win32/forms.h"

namespace {

// The main form of the entry test: the layer test carries its description as TENTRYFORM.
class TEntryForm : public vcl::TForm {
public:
    TEntryForm() : TForm("TEntryForm") {}
};
TEntryForm* entryForm = nullptr;

BOOL WINAPI QuitAtOnce(LPMSG message, HWND, UINT, UINT) {
    *message = MSG{};
    message->message = WM_QUIT;
    return 0;
}
BOOL WINAPI FailAtOnce(LPMSG, HWND, UINT, UINT) { return -1; }

// A program's entry: a close ends it with 0, a message loop the system cannot serve with 1.
TEST(TApplication, RunProgramReportsABrokenMessageLoop) {
    const struct {
        vcl::TApplication::MessageSource source;
        int exitCode;
    } cases[] = {{QuitAtOnce, 0}, {FailAtOnce, 1}, {QuitAtOnce, 0}};
    for (const auto& c : cases) {
        const int exitCode = vcl::RunProgram([&c] {
            vcl::Application->Initialize();
            vcl::Application->CreateForm(entryForm);
            vcl::Application->Run(c.source);
        });
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(vcl::Application->MainForm(), nullptr);  // the forms are gone either way
    }
}

// What a minimise of the main form left, seen from inside the message loop.
struct {
    bool formVisible = true;
    bool applicationIconic = false;
} minimised;

BOOL WINAPI MinimiseThenQuit(LPMSG message, HWND window, UINT first, UINT last) {
    SendMessageW(entryForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    minimised.formVisible = IsWindowVisible(entryForm->Handle()) != FALSE;
    minimised.applicationIconic = IsIconic(vcl::Application->Handle()) != FALSE;
    return QuitAtOnce(message, window, first, last);
}

// The main form's minimise goes to the application's window, which carries the task-bar
// entry: that turns iconic, and the form hides instead of shrinking to a bar of its own.
TEST(TApplication, MainFormMinimisesToTheTaskBarEntry) {
    const int exitCode = vcl::RunProgram([] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(entryForm);
        vcl::Application->Run(MinimiseThenQuit);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(minimised.formVisible);
    EXPECT_TRUE(minimised.applicationIconic);
}

// Main forms whose start-up fails: one whose description the test does not carry, and one
// whose description the reader refuses.
class TMissingForm : public vcl::TForm {
public:
    TMissingForm() : TForm("TMissingForm") {}
};
class TRefusedForm : public vcl::TForm {
public:
    TRefusedForm() : TForm("TRefusedForm") {}
};
TMissingForm* missingForm = nullptr;
TRefusedForm* refusedForm = nullptr;

// A start-up that fails shows the error box, with the program's title and the stop icon,
// and then ends the program with 1, its message loop never run.
TEST(TApplication, FailedStartUpShowsTheErrorThenEndsWithOne) {
    const struct {
        const char* what;
        void (*create)();
        std::wstring message;
    } cases[] = {
        {"no description", [] { vcl::Application->CreateForm(missingForm); },
         L"The program has no resource TMISSINGFORM."},
        {"a description the reader refuses", [] { vcl::Application->CreateForm(refusedForm); },
         L"line 3: ClientWidth must be a number from 0 to 32767."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        message_boxes::BoxReader reader;
        ASSERT_TRUE(reader.Hooked());
        bool ran = false;
        const int exitCode = vcl::RunProgram([&] {
            vcl::Application->Initialize();
            c.create();
            ran = true;
            vcl::Application->Run(QuitAtOnce);
        });
        EXPECT_EQ(exitCode, 1);
        EXPECT_FALSE(ran);
        EXPECT_EQ(vcl::Application->MainForm(), nullptr);
        ASSERT_EQ(message_boxes::shownBoxes.size(), 1u);
        EXPECT_EQ(message_boxes::shownBoxes[0].caption, L"layer_test");
        EXPECT_EQ(message_boxes::shownBoxes[0].text, c.message);
        EXPECT_TRUE(message_boxes::shownBoxes[0].stopIcon);
        EXPECT_EQ(message_boxes::shownBoxes[0].buttons, 1);
    }
}

// Where the loop of the task-bar test stands.
struct {
    bool closePosted = false;
    bool mainFormAskedToClose = false;
    bool timedOut = false;
} taskBarClose;

// The system's queue, with a deadline, so that a close that never comes fails the test
// instead of hanging it. The first call closes the task-bar entry as its menu does.
BOOL WINAPI CloseTheTaskBarEntryFirst(LPMSG message, HWND, UINT, UINT) {
    if (!taskBarClose.closePosted) {
        taskBarClose.closePosted = true;
        PostMessageW(vcl::Application->Handle(), WM_CLOSE, 0, 0);
    }
    const ULONGLONG deadline = GetTickCount64() + 10000;
    for (;;) {
        if (PeekMessageW(message, nullptr, 0, 0, PM_REMOVE)) {
            if (message->message == WM_CLOSE && message->hwnd == entryForm->Handle()) {
                taskBarClose.mainFormAskedToClose = true;
            }
            return message->message == WM_QUIT ? 0 : 1;
        }
        if (GetTickCount64() > deadline) {
            taskBarClose.timedOut = true;
            return 0;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

// A close of the task-bar entry (the application's window) closes the main form, as a
// close of its own window does, and the program ends with 0.
TEST(TApplication, ClosingTheTaskBarEntryClosesTheMainForm) {
    const int exitCode = vcl::RunProgram([] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(entryForm);
        vcl::Application->Run(CloseTheTaskBarEntryFirst);
    });
    EXPECT_FALSE(taskBarClose.timedOut);
    EXPECT_TRUE(taskBarClose.mainFormAskedToClose);
    EXPECT_EQ(exitCode, 0);
}

// What the active window was after each activation of the task-bar entry, seen from inside
// the message loop, with another window of the program active before each.
struct {
    HWND other = nullptr;
    HWND mainForm = nullptr;
    HWND afterActivation = nullptr;
    HWND afterClickActivation = nullptr;
    HWND afterDeactivation = nullptr;
    HWND afterActivationOfADisabledForm = nullptr;
} activated;

void ActivateTheOtherWindow() {
    SetActiveWindow(activated.other);
    EXPECT_EQ(GetActiveWindow(), activated.other);
}

BOOL WINAPI ActivateTheTaskBarEntryThenQuit(LPMSG message, HWND window, UINT first, UINT last) {
    const HWND entry = vcl::Application->Handle();
    activated.mainForm = entryForm->Handle();
    activated.other = CreateWindowExW(0, L"Static", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                      0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ActivateTheOtherWindow();
    SendMessageW(entry, WM_ACTIVATE, WA_ACTIVE, 0);
    activated.afterActivation = GetActiveWindow();
    ActivateTheOtherWindow();
    SendMessageW(entry, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    activated.afterClickActivation = GetActiveWindow();
    ActivateTheOtherWindow();
    SendMessageW(entry, WM_ACTIVATE, WA_INACTIVE, 0);
    activated.afterDeactivation = GetActiveWindow();
    // A disabled main form (a modal box of the program is up) is not made active.
    ActivateTheOtherWindow();
    EnableWindow(entryForm->Handle(), FALSE);
    SendMessageW(entry, WM_ACTIVATE, WA_ACTIVE, 0);
    activated.afterActivationOfADisabledForm = GetActiveWindow();
    EnableWindow(entryForm->Handle(), TRUE);
    DestroyWindow(activated.other);
    return QuitAtOnce(message, window, first, last);
}

// Activating the task-bar entry (the application's window) makes the main form active, so
// that the keys the user types go to it; a deactivation pulls nothing back.
TEST(TApplication, ActivatingTheTaskBarEntryActivatesTheMainForm) {
    const int exitCode = vcl::RunProgram([] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(entryForm);
        vcl::Application->Run(ActivateTheTaskBarEntryThenQuit);
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_NE(activated.other, nullptr);
    ASSERT_NE(activated.mainForm, nullptr);
    EXPECT_EQ(activated.afterActivation, activated.mainForm);
    EXPECT_EQ(activated.afterClickActivation, activated.mainForm);
    EXPECT_EQ(activated.afterDeactivation, activated.other);
    EXPECT_NE(activated.afterActivationOfADisabledForm, activated.mainForm);
}

// Without a main form (its window could not be built), an activation of the task-bar entry
// touches no form, and the program goes on to end as a failed start-up does.
TEST(TApplication, ActivatingTheTaskBarEntryWithoutAMainFormTouchesNoForm) {
    message_boxes::BoxReader reader;
    ASSERT_TRUE(reader.Hooked());
    bool activatedWithout = false;
    const int exitCode = vcl::RunProgram([&] {
        vcl::Application->Initialize();
        try {
            vcl::Application->CreateForm(missingForm);
        } catch (const vcl::Exception&) {
            ASSERT_EQ(vcl::Application->MainForm(), nullptr);
            ASSERT_NE(vcl::Application->Handle(), nullptr);
            SendMessageW(vcl::Application->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
            activatedWithout = true;
            throw;
        }
    });
    EXPECT_TRUE(activatedWithout);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(vcl::Application->MainForm(), nullptr);
}

}  // namespace
