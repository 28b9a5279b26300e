// The lister's memo for the benchmarks: brakkon's own form class, built from its own
// description, so that the memo has the program's styles, font and size. Its show handler,
// which would scan the registry into the memo, is unbound before the window shows; the
// benchmarks write the memo themselves.
#pragma once

#include <windows.h>

#include <memory>

#include "lister/app/Unit2.h"
#include "vcl/classes.h"

// The window is shown before the scan, so the memo is a visible control when the lines
// are written, as in the worst case of the real program.
class BenchMemo {
public:
    BenchMemo() : form_(std::make_unique<TForm2>()) {
        form_->CreateFromDesign(vcl::ReadFormDesign(form_->ClassName()), nullptr);
        form_->OnShow = nullptr;
        ShowWindow(form_->Handle(), SW_SHOWNORMAL);
        UpdateWindow(form_->Handle());
    }

    vcl::TStrings<char>& Lines() { return form_->Memo1->Lines(); }
    void Clear() { form_->Memo1->Clear(); }
    HWND Box() const { return form_->Memo1->Handle(); }

private:
    std::unique_ptr<TForm2> form_;
};
