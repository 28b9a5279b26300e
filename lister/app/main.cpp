// brakkon: lists the GUID-named keys of the registry's class lists with their tags.
#include <windows.h>

#include "lister/app/Unit2.h"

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
