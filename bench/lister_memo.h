// The lister's memo for the benchmark: a form built from brakkon's own description, so that
// the memo has the program's styles, font and size. Its handlers do nothing; the benchmark
// runs the scan itself.
#pragma once

#include <windows.h>

#include <memory>

#include "vcl/classes.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

class BenchForm : public vcl::TForm {
public:
    vcl::TButton* Button1 = nullptr;
    vcl::TMemo<char>* Memo1 = nullptr;

    // The description's class, so that the resource of that name is the one loaded.
    BenchForm() : TForm("TForm2") {
        Field("Button1", Button1);
        Field("Memo1", Memo1);
        Handler("FormShow", &BenchForm::Idle);
        Handler("Button1Click", &BenchForm::Idle);
    }

private:
    void Idle(vcl::TObject* /*sender*/) {}
};

// The window is shown before the scan, so the memo is a visible control when the lines
// are written, as in the worst case of the real program.
class BenchMemo {
public:
    BenchMemo() : form_(std::make_unique<BenchForm>()) {
        form_->CreateFromResource(nullptr);
        ShowWindow(form_->Handle(), SW_SHOWNORMAL);
        UpdateWindow(form_->Handle());
    }

    vcl::TStrings<char>& Lines() { return form_->Memo1->Lines(); }
    void Clear() { form_->Memo1->Clear(); }
    HWND Box() const { return form_->Memo1->Handle(); }

private:
    std::unique_ptr<BenchForm> form_;
};
