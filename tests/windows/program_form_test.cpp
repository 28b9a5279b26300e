// A program's form class built from the description it carries, as CreateForm builds it:
// the window builds, and each event the description names is bound to a handler of the
// class. Compiled once per program, with that program's Unit2 and form resource.
#include <gtest/gtest.h>

#include "Unit2.h"
#include "vcl/formdesc.h"

TEST(ProgramForm, BuildsFromItsDescriptionAndBindsEveryEvent) {
    TForm2 form;
    ASSERT_NO_THROW(form.CreateFromResource(nullptr));
    const auto design = vcl::formdesc::LoadForm(vcl::win32::LoadResourceData(u"TFORM2"));
    EXPECT_EQ(static_cast<bool>(form.OnShow), !design.onShow.empty());
    for (const auto& control : design.controls) {
        vcl::TControl* built = form.FindControl(control.name);
        ASSERT_NE(built, nullptr) << control.name;
        if (auto* button = dynamic_cast<vcl::TButton*>(built)) {
            EXPECT_EQ(static_cast<bool>(button->OnClick), !control.onClick.empty()) << control.name;
        }
    }
}
