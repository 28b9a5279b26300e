// The floor for a press of velmora's button: a program with velmora's own window, built
// from velmora's form description (so the box has the same styles, font and size and no
// length limit), whose button does the least a press can do: one WM_GETTEXT of the whole
// box and one WM_SETTEXT of what it read. Driven from outside by press_drive, exactly as
// velmora is.
#include <windows.h>

#include <string>

#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace {

class FloorForm : public vcl::TForm {
public:
    vcl::TMemo<char16_t>* Memo1 = nullptr;
    vcl::TButton* Button2 = nullptr;
    vcl::TEdit* Edit1 = nullptr;

    FloorForm() : TForm("TForm2") {
        Field("Memo1", Memo1);
        Field("Button2", Button2);
        Field("Edit1", Edit1);
        Handler("Button2Click", &FloorForm::Button2Click);
    }

private:
    void Button2Click(vcl::TObject* /*sender*/) {
        const HWND box = Memo1->Handle();
        const auto length = static_cast<size_t>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
        std::wstring text(length + 1, L'\0');
        const auto got = static_cast<size_t>(
            SendMessageW(box, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
        text.resize(got);
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
};

FloorForm* Floor = nullptr;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Floor);
    vcl::Application->Run();
    return 0;
}
