// brakkon: lists the GUID-named keys of the registry's class lists with their tags.
#include <windows.h>

#include "lister/app/Unit2.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return vcl::RunProgram([] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(Form2);
        vcl::Application->Run();
    });
}
