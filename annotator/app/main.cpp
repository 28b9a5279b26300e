// velmora: tags the GUID lines that the user types or pastes.
#include <windows.h>

#include "annotator/app/Unit2.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(Form2);
        vcl::Application->Run();
    } catch (...) {
        // The window could not be built: say why, and do not report success.
        vcl::Application->HandleException(nullptr);
        return 1;
    }
    return 0;
}
