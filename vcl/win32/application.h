// The application object: one per program, reached through the global pointer
// vcl::Application (as in Application->Run()). It holds the forms, the zero-size window
// that owns the main form and carries the program's task-bar entry, the message loop,
// and the default error display.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/win32/forms.h"
#include "vcl/win32/window.h"

namespace vcl {

class TApplication : public TObject, private MessageTarget {
public:
    TApplication() = default;
    ~TApplication() override;

    // Start-up hook; the application has nothing of its own to set up yet.
    void Initialize();

    // Creates a form of class T, builds its window from the description stored under its
    // class name in capitals ("TFORM2"), and stores it in reference. The first form
    // created becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        EnsureWindow();
        auto form = std::make_unique<T>();
        form->CreateFromResource(Handle());
        reference = form.get();
        AddForm(std::move(form));
    }

    // Shows the main form as the starting process asked (normal, maximised, or only the
    // task-bar entry when minimised) and runs the message loop until it is closed.
    void Run();
    // After Run: 0 when the main form was closed, 1 when the system could give no next
    // message and the loop ended without a close.
    int ExitCode() const { return exitCode_; }
    // For tests only: where the message loop takes its messages from (GetMessageW).
    using MessageSource = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT);
    void SetMessageSource(MessageSource source) { messageSource_ = source; }

    // The text of the error box for a message: a "." is added when the message is not
    // empty and its last character's code is above that of ".".
    static std::u16string ErrorText(std::u16string message);
    // The error that the current catch block holds, as the one HandleException shows; an
    // EAbort gives nothing. Call from inside a catch block only.
    static std::optional<Exception> CurrentError();

    // Call from inside a catch block: drops EAbort, shows every other error.
    void HandleException(TObject* sender) noexcept;
    // A modal error box: the message (with "." added when its last character sorts after
    // "."), the title as caption, the stop icon and OK.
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
    // The error box for when not even the error's message could be made.
    void ShowOutOfMemory() noexcept;
    void EnsureWindow();
    void AddForm(std::unique_ptr<TForm> form);
    void RestoreMainForm();
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    TObject* Sender() override { return this; }

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::u16string title_;
    bool iconic_ = false;
    int exitCode_ = 0;
    MessageSource messageSource_ = GetMessageW;
};

extern TApplication* const Application;

// A program's entry around its start-up steps (Initialize, CreateForm, Run), so that both
// programs end alike: 0 once the main form has been closed; 1 when start-up failed (the
// error is shown first: the window could not be built) or when the message loop broke down.
int RunProgram(void (*startUp)()) noexcept;

}  // namespace vcl
