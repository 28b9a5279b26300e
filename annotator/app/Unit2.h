// velmora's main window: the user's lines in Memo1, the start column in Edit1, and
// Button2, which tags every GUID line in place.
#pragma once

#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

class TForm2 : public vcl::TForm {
public:
    vcl::TMemo<char16_t>* Memo1 = nullptr;
    vcl::TButton* Button2 = nullptr;
    vcl::TEdit* Edit1 = nullptr;

    void Button2Click(vcl::TObject* Sender);

    TForm2();
};

extern TForm2* Form2;
