// The controls of the Win32 layer on real, hidden windows: each built with the styles and
// fonts its description gives, and a button's click reaching its handler.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/windows/test_form.h"
#include "vcl/win32/controls.h"

namespace {

using Controls = test_form::OnTestForm;

TEST_F(Controls, ControlsAreBuiltAsDesigned) {
    const LONG_PTR memoStyle = GetWindowLongPtrW(memo_, GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_FALSE(memoStyle & WS_HSCROLL);
    EXPECT_TRUE(memoStyle & ES_AUTOHSCROLL);  // no word wrap
    EXPECT_TRUE(memoStyle & ES_WANTRETURN);
    EXPECT_FALSE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & WS_CLIPSIBLINGS);
    EXPECT_TRUE(GetWindowLongPtrW(form_->Ansi->Handle(), GWL_STYLE) & ES_READONLY);

    const LONG_PTR buttonStyle = GetWindowLongPtrW(form_->Hidden->Handle(), GWL_STYLE);
    EXPECT_EQ(buttonStyle & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_FALSE(form_->Hidden->Visible());
    EXPECT_EQ(form_->Fixed->Text(), u"1");

    // Later controls lie in front: the first child in z-order is the last one created.
    EXPECT_EQ(GetWindow(form_->Handle(), GW_CHILD), form_->Fixed->Handle());
    EXPECT_EQ(GetWindow(form_->Fixed->Handle(), GW_HWNDNEXT), form_->Hidden->Handle());

    // Fonts: the memo's own, the entry box the form's.
    const struct {
        HWND control;
        const wchar_t* face;
        BYTE charset;
    } fonts[] = {{memo_, L"Courier", ANSI_CHARSET},
                 {form_->Fixed->Handle(), L"Tahoma", DEFAULT_CHARSET}};
    for (const auto& f : fonts) {
        LOGFONTW lf{};
        const auto font = reinterpret_cast<HFONT>(SendMessageW(f.control, WM_GETFONT, 0, 0));
        ASSERT_TRUE(GetObjectW(font, sizeof lf, &lf));
        EXPECT_STREQ(lf.lfFaceName, f.face);
        EXPECT_EQ(lf.lfHeight, -11);  // the prefix runs at 96 DPI
        EXPECT_EQ(lf.lfCharSet, f.charset);
        // And the system really draws in that face, not in a stand-in for a missing font.
        const HDC dc = GetDC(f.control);
        const HGDIOBJ old = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        ReleaseDC(f.control, dc);
        EXPECT_STREQ(face, f.face);
    }
}

TEST_F(Controls, HiddenButtonClicksAndNotifies) {
    form_->Hidden->Click();
    EXPECT_EQ(form_->clicks, 1);
    // The button's own notification reaches the same handler through the form.
    const HWND button = form_->Hidden->Handle();
    SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(form_->clicks, 2);
}

}  // namespace
