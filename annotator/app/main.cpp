// velmora: tags the GUID lines that the user types or pastes.
#include <windows.h>

#include "annotator/app/Unit2.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return vcl::RunProgram([] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(Form2);
        vcl::Application->Run();
    });
}
