#include "lister/app/Unit2.h"

#include <memory>

#include "lister/scan_root.h"
#include "vcl/update_guard.h"
#include "vcl/win32/registry.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm("TForm2") {
    Field("Button1", Button1);
    Field("Memo1", Memo1);
    Handler("FormShow", &TForm2::FormShow);
    Handler("Button1Click", &TForm2::Button1Click);
}

void TForm2::FormShow(vcl::TObject* /*Sender*/) { Button1->Click(); }

void TForm2::Button1Click(vcl::TObject* /*Sender*/) {
    Memo1->Clear();
    vcl::TStrings<char>& lines = Memo1->Lines();
    // Begun before the name list and the registry wrapper are made, so that both are freed
    // before the update ends, also when a scan fails; the scan's error then goes on to the
    // show event, not a second one from the write-back.
    vcl::UpdateGuard update(lines);
    {
        auto registry = std::make_unique<vcl::TRegistry>();
        auto names = std::make_unique<vcl::TStringList<char>>();
        registry->SetRootKey(HKEY_CLASSES_ROOT);
        for (const char* root : kScanRoots) ScanRoot(*registry, *names, root, lines);
    }
    update.End();
}
