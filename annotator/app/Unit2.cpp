/*
 * Registers the form's controls and click handler by name; a click hands the box's lines to the
 * annotation pass.
 */
#include "annotator/app/Unit2.h"

#include "annotator/annotation_pass.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm("TForm2") {
    Field("Memo1", Memo1);
    Field("Button2", Button2);
    Field("Edit1", Edit1);
    Handler("Button2Click", &TForm2::Button2Click);
}

void TForm2::Button2Click(vcl::TObject* /*Sender*/) {
    annotator::AnnotateLines(Memo1->Lines(), Edit1->Text());
}
