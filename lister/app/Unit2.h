// brakkon's main window: on its first show it scans the registry's GUID-named keys into
// Memo1 by pressing the hidden Start button.
#pragma once

#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

class TForm2 : public vcl::TForm {
public:
    vcl::TButton* Button1 = nullptr;
    vcl::TMemo<char>* Memo1 = nullptr;

    void FormShow(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);

    TForm2();
};

extern TForm2* Form2;
