// The wait cursor over a handler's work: a button's click and a form's show event run under
// it, and the cursor before comes back after them, also after a handler that fails, before
// its error box shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "message_boxes.h"
#include "vcl/exceptions.h"
#include "vcl/form_reader.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"
#include "vcl/win32/wait_cursor.h"

namespace {

HCURSOR SystemCursor(LPCSTR id) { return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id)); }

class TBusyForm : public vcl::TForm {
public:
    vcl::TButton* Press = nullptr;
    TBusyForm() : TForm("TBusyForm") { Field("Press", Press); }
};

const char* const kBusyFormDescription = R"(
Form: TBusyForm {
  ClientWidth = 200
  ClientHeight = 100
  Press: TButton {
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    TabOrder = 0
  }
}
)";

class WaitCursor : public ::testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<TBusyForm>();
        form_->CreateFromDesign(vcl::formdesc::ParseForm(kBusyFormDescription), nullptr);
        // A cursor that the layer never sets itself: only a restore brings it back.
        SetCursor(before_);
    }
    void TearDown() override { SetCursor(SystemCursor(IDC_ARROW)); }

    // The ways the work of a handler starts: the button's click called (as a press by
    // Enter is), the button's notification through the form's window procedure (as a
    // press by the mouse is), and the form's show event as the window first shows.
    struct Start {
        const char* how;
        std::function<void(TBusyForm&)> run;
    };
    static const std::vector<Start>& Starts() {
        static const std::vector<Start> starts = {
            {"the button's click", [](TBusyForm& form) { form.Press->Click(); }},
            {"the button's notification",
             [](TBusyForm& form) {
                 const HWND button = form.Press->Handle();
                 SendMessageW(form.Handle(), WM_COMMAND,
                              MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                              reinterpret_cast<LPARAM>(button));
             }},
            {"the show event",
             [](TBusyForm& form) { SendMessageW(form.Handle(), WM_SHOWWINDOW, TRUE, 0); }},
        };
        return starts;
    }
    void SetHandler(const Start& start, const std::function<void()>& work) {
        const bool show = std::string(start.how) == "the show event";
        form_->Press->OnClick = show ? vcl::TNotifyEvent() : [work](vcl::TObject*) { work(); };
        form_->OnShow = show ? [work](vcl::TObject*) { work(); } : vcl::TNotifyEvent();
    }

    std::unique_ptr<TBusyForm> form_;
    const HCURSOR wait_ = SystemCursor(IDC_WAIT);
    const HCURSOR before_ = SystemCursor(IDC_CROSS);
};

TEST_F(WaitCursor, IsShownWhileAHandlerWorksAndTheCursorBeforeAfterIt) {
    ASSERT_NE(wait_, before_);
    for (const Start& start : Starts()) {
        SCOPED_TRACE(start.how);
        SetUp();
        HCURSOR during = nullptr;
        SetHandler(start, [&] { during = GetCursor(); });
        start.run(*form_);
        EXPECT_EQ(during, wait_);
        EXPECT_EQ(GetCursor(), before_);
    }
}

// brakkon's scan: its show event clicks a hidden button, whose handler does the work. The
// wait cursor stays until the outer handler ends.
TEST_F(WaitCursor, StaysUntilTheOuterOfTwoHandlersEnds) {
    HCURSOR inner = nullptr;
    HCURSOR afterInner = nullptr;
    form_->Press->OnClick = [&](vcl::TObject*) { inner = GetCursor(); };
    form_->OnShow = [&](vcl::TObject*) {
        form_->Press->Click();
        afterInner = GetCursor();
    };
    SendMessageW(form_->Handle(), WM_SHOWWINDOW, TRUE, 0);
    EXPECT_EQ(inner, wait_);
    EXPECT_EQ(afterInner, wait_);
    EXPECT_EQ(GetCursor(), before_);
}

// A failing handler: its error box (the application's, which the window procedure and the
// show event hand the error to) comes up with the cursor before; a click called directly
// hands the error to its caller with the cursor put back.
TEST_F(WaitCursor, IsGoneBeforeTheErrorOfAFailingHandlerShows) {
    for (const Start& start : Starts()) {
        SCOPED_TRACE(start.how);
        SetUp();
        HCURSOR during = nullptr;
        SetHandler(start, [&] {
            during = GetCursor();
            throw vcl::Exception(u"The work failed");
        });
        message_boxes::BoxReader reader;
        ASSERT_TRUE(reader.Hooked());
        HCURSOR whenCaught = nullptr;
        try {
            start.run(*form_);
        } catch (const vcl::Exception&) {
            whenCaught = GetCursor();
        }
        EXPECT_EQ(during, wait_);
        EXPECT_EQ(GetCursor(), before_);
        if (std::string(start.how) == "the button's click") {
            EXPECT_EQ(whenCaught, before_);
            EXPECT_TRUE(message_boxes::shownBoxes.empty());
        } else {
            ASSERT_EQ(message_boxes::shownBoxes.size(), 1u);
            EXPECT_NE(message_boxes::shownBoxes[0].text.find(L"The work failed"),
                      std::wstring::npos);
            EXPECT_EQ(message_boxes::shownBoxes[0].cursor, before_);
        }
    }
}

TEST(WaitCursorScope, PutsBackTheCursorBeforeEvenANone) {
    const HCURSOR wait = SystemCursor(IDC_WAIT);
    for (const HCURSOR before : {SystemCursor(IDC_IBEAM), HCURSOR{nullptr}}) {
        SetCursor(before);
        {
            const vcl::win32::WaitCursor busy;
            EXPECT_EQ(GetCursor(), wait);
        }
        EXPECT_EQ(GetCursor(), before);
    }
    SetCursor(SystemCursor(IDC_ARROW));
}

}  // namespace
