// The application object: one per program, reached through the global pointer
// vcl::Application (as in Application->Run()). It holds the forms, the zero-size window
// that owns the main form and carries the program's task-bar entry, the message loop,
// and the error display that every escaping error reaches (vcl/win32/error_box.h shows it).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/win32/forms.h"
#include "vcl/win32/window.h"

namespace vcl {

// The design of the form class className, read from the program's RCDATA resource named
// after the class in capitals ("TFORM2"). Throws when there is no such resource or the
// reader refuses its description.
formdesc::Design ReadFormDesign(const std::string& className);

class TApplication : public TObject, private MessageTarget {
public:
    // Installs the error display as the layer's error sink.
    TApplication();
    ~TApplication() override;

    // Makes the title, so that the out-of-memory box has it without allocating.
    void Initialize();

    // Creates a form of class T, builds its window from the description stored under its
    // class name (ReadFormDesign), and stores it in reference. The first form created
    // becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        EnsureWindow();
        auto form = std::make_unique<T>();
        form->CreateFromDesign(ReadFormDesign(form->ClassName()), Handle(), Icon());
        reference = form.get();
        AddForm(std::move(form));
    }

    // Where the message loop takes its messages from: GetMessageW, or a stand-in in tests.
    using MessageSource = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT);
    // Shows the main form as the starting process asked (normal, maximised, or only the
    // task-bar entry when minimised) and runs the message loop until it is closed.
    void Run(MessageSource source = GetMessageW);
    // After Run: 0 when the main form was closed, 1 when the system could give no next
    // message and the loop ended without a close.
    int ExitCode() const { return exitCode_; }

    // Call from inside a catch block: drops EAbort, shows every other error in the error box
    // (ErrorText and CurrentError in vcl/error_text.h say what it shows). The sender is the
    // object whose work failed where the caller knows one (the message loop passes the
    // application, the program's entry and the window procedure none); it changes nothing in
    // the box.
    void HandleException(TObject* sender) noexcept;
    // The error box for one error, captioned with the title.
    void ShowException(const Exception& error) noexcept;

    // The program file's name without its folder, cut before its first ".", every
    // character after the first in lower case.
    const std::u16string& Title();
    HWND Handle() const { return MessageTarget::Handle(); }
    TForm* MainForm() const { return mainForm_; }
    // The program's icon (resource MAINICON), or the system's default one.
    HICON Icon() const;

    // Minimises to the task-bar entry, hiding the main form; restoring shows it again.
    void Minimize();

private:
    void EnsureWindow();
    void AddForm(std::unique_ptr<TForm> form);
    void RestoreMainForm();
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::u16string title_;
    bool iconic_ = false;
    int exitCode_ = 0;
};

extern TApplication* const Application;

// A program's entry around its start-up steps (Initialize, CreateForm, Run), so that both
// programs end alike: 0 once the main form has been closed; 1 when start-up failed (the
// error is shown first: the window could not be built) or when the message loop broke down.
template <class StartUp>
int RunProgram(StartUp&& startUp) noexcept {
    try {
        startUp();
    } catch (...) {
        Application->HandleException(nullptr);
        return 1;
    }
    return Application->ExitCode();
}

}  // namespace vcl
