// A program's form class built from the description it carries, as CreateForm builds it,
// against what the program must be: which events are bound, what is hidden or read-only, the
// tab order and the fonts. Compiled once per program, linked with the form library that
// program links and with its form resource; PROGRAM names it (and PROGRAM_<NAME> picks its
// header).
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The form class of the program under test, named from the root as every include is.
#if defined(PROGRAM_BRAKKON)
#include "lister/app/Unit2.h"
#elif defined(PROGRAM_VELMORA)
#include "annotator/app/Unit2.h"
#endif

namespace {

struct ControlExpectation {
    const char* name;
    bool visible;
    bool readOnly;
    bool clickBound;
    const wchar_t* face;
    BYTE charset;
};

struct ProgramExpectation {
    const char* program;
    bool showBound;
    std::vector<ControlExpectation> controls;
    std::vector<const char*> tabStops;  // where Tab moves the focus, in turn
};

const ProgramExpectation kPrograms[] = {
    {"brakkon",
     true,
     {{"Button1", false, false, true, L"Tahoma", DEFAULT_CHARSET},
      {"Memo1", true, true, false, L"Courier", ANSI_CHARSET}},
     // Button1 comes first, but hidden it takes no focus.
     {"Memo1", "Memo1"}},
    {"velmora",
     false,
     {{"Memo1", true, false, false, L"Courier", ANSI_CHARSET},
      {"Button2", true, false, true, L"Tahoma", DEFAULT_CHARSET},
      {"Edit1", true, false, false, L"Tahoma", DEFAULT_CHARSET}},
     {"Memo1", "Button2", "Edit1", "Memo1"}},
};

const ProgramExpectation& Expected() {
    for (const auto& p : kPrograms) {
        if (std::string(p.program) == PROGRAM) return p;
    }
    throw std::logic_error("no expectation for this program");
}

LOGFONTW FontOf(HWND window) {
    LOGFONTW lf{};
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    EXPECT_TRUE(GetObjectW(font, sizeof lf, &lf));
    return lf;
}

TEST(ProgramForm, IsBuiltAsTheProgramNeedsIt) {
    const ProgramExpectation& expected = Expected();
    TForm2 form;
    ASSERT_NO_THROW(form.CreateFromDesign(vcl::ReadFormDesign(form.ClassName()), nullptr));
    EXPECT_EQ(static_cast<bool>(form.OnShow), expected.showBound);

    for (const auto& c : expected.controls) {
        SCOPED_TRACE(c.name);
        vcl::TControl* built = form.FindControl(c.name);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->Visible(), c.visible);
        const auto style = GetWindowLongPtrW(built->Handle(), GWL_STYLE);
        EXPECT_EQ((style & ES_READONLY) != 0 && dynamic_cast<vcl::TCustomEdit*>(built), c.readOnly);
        auto* button = dynamic_cast<vcl::TButton*>(built);
        EXPECT_EQ(button && button->OnClick, c.clickBound);
        // The form's font shows in the controls that take it.
        const LOGFONTW font = FontOf(built->Handle());
        EXPECT_STREQ(font.lfFaceName, c.face);
        EXPECT_EQ(font.lfCharSet, c.charset);
        EXPECT_EQ(font.lfHeight, -11);
    }

    // Shown without its show handler (the scan is not this test's): Tab goes round.
    form.OnShow = nullptr;
    form.Show();
    SetFocus(nullptr);
    for (const char* stop : expected.tabStops) {
        ASSERT_TRUE(form.SelectNext(false));
        EXPECT_EQ(GetFocus(), form.FindControl(stop)->Handle()) << "expected the focus on " << stop;
    }
}

}  // namespace
