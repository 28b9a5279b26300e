// The Win32 layer on real, hidden windows: control creation and binding from a form
// description, anchors, and the program entry around the message loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "message_boxes.h"
#include "vcl/form_reader.h"
#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace {

class TTestForm : public vcl::TForm {
public:
    vcl::TMemo<char16_t>* Wide = nullptr;
    vcl::TMemo<char>* Ansi = nullptr;
    vcl::TButton* Hidden = nullptr;
    vcl::TEdit* Fixed = nullptr;
    int clicks = 0;

    void HiddenClick(vcl::TObject* /*Sender*/) { ++clicks; }

    TTestForm() : TForm("TTestForm") {
        Field("Wide", Wide);
        Field("Ansi", Ansi);
        Field("Hidden", Hidden);
        Field("Fixed", Fixed);
        Handler("HiddenClick", &TTestForm::HiddenClick);
    }
};

const char* const kDescription = R"(
Form: TTestForm {
  ClientWidth = 400
  ClientHeight = 300
  Wide: TMemo {
    Left = 8
    Top = 8
    Width = 380
    Height = 280
    Anchors = Left Top Right Bottom
    Font = "Courier" 11 Ansi WindowText
    WordWrap = false
    ScrollBars = Vertical
    TabOrder = 0
  }
  Ansi: TMemo {
    Left = 8
    Top = 8
    Width = 100
    Height = 100
    ReadOnly = true
    WordWrap = false
    TabOrder = 1
  }
  Hidden: TButton {
    Visible = false
    OnClick = HiddenClick
    TabOrder = 2
  }
  Fixed: TEdit {
    Left = 100
    Top = 50
    Width = 50
    Height = 21
    Text = "1"
    TabOrder = 3
  }
}
)";

RECT ClientRectOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<TTestForm>();
        form_->CreateFromDesign(vcl::formdesc::ParseForm(kDescription), nullptr);
        ASSERT_NE(form_->Wide, nullptr);
        memo_ = form_->Wide->Handle();
    }

    std::unique_ptr<TTestForm> form_;
    HWND memo_ = nullptr;
};

TEST_F(LayerTest, ControlsAreBuiltAsDesigned) {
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

TEST_F(LayerTest, HiddenButtonClicksAndNotifies) {
    form_->Hidden->Click();
    EXPECT_EQ(form_->clicks, 1);
    // The button's own notification reaches the same handler through the form.
    const HWND button = form_->Hidden->Handle();
    SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(form_->clicks, 2);
}

TEST_F(LayerTest, AnchoredControlsKeepTheirMargins) {
    RECT client{};
    GetClientRect(form_->Handle(), &client);
    ASSERT_EQ(client.right, 400);
    ASSERT_EQ(client.bottom, 300);
    const RECT edit = ClientRectOf(form_->Fixed->Handle());

    RECT outer{};
    GetWindowRect(form_->Handle(), &outer);
    for (const int grow : {150, -100}) {
        SetWindowPos(form_->Handle(), nullptr, 0, 0, outer.right - outer.left + grow,
                     outer.bottom - outer.top + grow, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT memo = ClientRectOf(memo_);
        EXPECT_EQ(memo.left, 8);
        EXPECT_EQ(memo.top, 8);
        EXPECT_EQ(memo.right, 400 + grow - 12);
        EXPECT_EQ(memo.bottom, 300 + grow - 12);
        const RECT moved = ClientRectOf(form_->Fixed->Handle());
        EXPECT_TRUE(EqualRect(&moved, &edit));
    }
}

// Binding errors surface when the window is built, naming the line of the binding or of the
// block that does not fit; none of them stands on line 1.
TEST(LayerBinding, DescriptionThatDoesNotFitTheFormClassFails) {
    const std::string form = "\nForm: TTestForm {\n ClientWidth = 9\n ClientHeight = 9\n";
    const std::string fields =
        " Wide: TMemo {\n TabOrder = 0\n }\n Ansi: TMemo {\n TabOrder = 1\n }\n"
        " Fixed: TEdit {\n TabOrder = 2\n }\n";  // lines 5 to 13
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"\nForm: TOther {\n ClientWidth = 9\n ClientHeight = 9\n}",
         "line 2: Form: the description is of class TOther"},
        {form + fields + " Hidden: TButton {\n TabOrder = 3\n OnClick = Missing\n }\n}",
         "line 16: Hidden: TTestForm has no handler Missing"},
        {form + fields + " Hidden: TButton {\n TabOrder = 3\n }\n OnShow = FormShow\n}",
         "line 17: Form: TTestForm has no handler FormShow"},
        {form + fields + " Hidden: TEdit {\n TabOrder = 3\n }\n}",
         "line 14: Hidden: TTestForm keeps it as a TButton, the description makes a TEdit"},
        {form + fields + "}", "line 2: Form: TTestForm needs a TButton named Hidden"},
        {form + " Mystery: TLabel {\n }\n}", "line 5: Mystery: unknown control class TLabel"},
    };
    for (const auto& c : cases) {
        TTestForm form;
        try {
            form.CreateFromDesign(vcl::formdesc::ParseForm(c.text), nullptr);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const vcl::EFormDescriptionError& e) {
            EXPECT_EQ(std::string(e.what()).find(c.expected), 0u)
                << "text: " << c.text << "\nerror: " << e.what();
        }
    }
}

// The largest places and sizes a description may give, anchored to every edge: the window
// reaches its far edge without a sum that overflows.
TEST(LayerLayout, ExtremeDesignedValuesLayOutWithoutOverflow) {
    class TFarForm : public vcl::TForm {
    public:
        TFarForm() : TForm("TFarForm") {}
    } form;
    form.CreateFromDesign(vcl::formdesc::ParseForm(R"(Far: TFarForm {
  ClientWidth = 32767
  ClientHeight = 32767
  Near: TEdit {
    Left = 32767
    Top = -32768
    Width = 32767
    Height = 32767
    Anchors = Left Top Right Bottom
    TabOrder = 0
  }
})"),
                          nullptr);
    const HWND edit = form.FindControl("Near")->Handle();
    SetWindowPos(form.Handle(), nullptr, 0, 0, 640, 480,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(form.Handle(), &client);
    const RECT r = ClientRectOf(edit);
    // Margins of -32767 on the right and 32768 at the bottom: the box is as large as the
    // client area, its far edges that far past the client area's.
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.right - r.left, client.right);
    EXPECT_EQ(r.top, -32768);
    EXPECT_EQ(r.bottom - r.top, client.bottom);
}

// A block that no field of the form class keeps still makes a control of its own class,
// over the system class of that control; a memo's lines are then UTF-16.
TEST(LayerBinding, ControlsWithoutAFieldAreMadeOfTheirDesignedClass) {
    const vcl::formdesc::Design design = vcl::formdesc::ParseForm(R"(Bare: TBareForm {
  ClientWidth = 200
  ClientHeight = 100
  Press: TButton {
    TabOrder = 0
  }
  Entry: TEdit {
    TabOrder = 1
  }
  Box: TMemo {
    TabOrder = 2
  }
})");
    vcl::TForm form("TBareForm");
    form.CreateFromDesign(design, nullptr);
    const struct {
        const char* name;
        const wchar_t* systemClass;
        bool made;
    } cases[] = {
        {"Press", L"Button", dynamic_cast<vcl::TButton*>(form.FindControl("Press")) != nullptr},
        {"Entry", L"Edit", dynamic_cast<vcl::TEdit*>(form.FindControl("Entry")) != nullptr},
        {"Box", L"Edit", dynamic_cast<vcl::TMemo<char16_t>*>(form.FindControl("Box")) != nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.made);
        wchar_t systemClass[32] = {};
        GetClassNameW(form.FindControl(c.name)->Handle(), systemClass, 32);
        EXPECT_EQ(_wcsicmp(systemClass, c.systemClass), 0);
    }

    // A design made by hand can name a class that no control has: an error, not a crash.
    vcl::formdesc::Design odd = design;
    odd.controls.back().className = "TLabel";
    vcl::TForm oddForm("TBareForm");
    try {
        oddForm.CreateFromDesign(odd, nullptr);
        ADD_FAILURE() << "no error for a TLabel";
    } catch (const vcl::EFormDescriptionError& e) {
        EXPECT_STREQ(e.what(), "line 10: Box: no control is a TLabel");
    }
}

// The main form of the entry test: the layer test carries its description as TENTRYFORM.
class TEntryForm : public vcl::TForm {
public:
    TEntryForm() : TForm("TEntryForm") {}
};
TEntryForm* entryForm = nullptr;

BOOL WINAPI QuitAtOnce(LPMSG message, HWND, UINT, UINT) {
    *message = MSG{};
    message->message = WM_QUIT;
    return 0;
}
BOOL WINAPI FailAtOnce(LPMSG, HWND, UINT, UINT) { return -1; }

// A program's entry: a close ends it with 0, a message loop the system cannot serve with 1.
TEST(LayerApplication, RunProgramReportsABrokenMessageLoop) {
    const struct {
        vcl::TApplication::MessageSource source;
        int exitCode;
    } cases[] = {{QuitAtOnce, 0}, {FailAtOnce, 1}, {QuitAtOnce, 0}};
    for (const auto& c : cases) {
        const int exitCode = vcl::RunProgram([&c] {
            vcl::Application->Initialize();
            vcl::Application->CreateForm(entryForm);
            vcl::Application->Run(c.source);
        });
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(vcl::Application->MainForm(), nullptr);  // the forms are gone either way
    }
}

// What a minimise of the main form left, seen from inside the message loop.
struct {
    bool formVisible = true;
    bool applicationIconic = false;
} minimised;

BOOL WINAPI MinimiseThenQuit(LPMSG message, HWND window, UINT first, UINT last) {
    SendMessageW(entryForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    minimised.formVisible = IsWindowVisible(entryForm->Handle()) != FALSE;
    minimised.applicationIconic = IsIconic(vcl::Application->Handle()) != FALSE;
    return QuitAtOnce(message, window, first, last);
}

// The main form's minimise goes to the application's window, which carries the task-bar
// entry: that turns iconic, and the form hides instead of shrinking to a bar of its own.
TEST(LayerApplication, MainFormMinimisesToTheTaskBarEntry) {
    const int exitCode = vcl::RunProgram([] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(entryForm);
        vcl::Application->Run(MinimiseThenQuit);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(minimised.formVisible);
    EXPECT_TRUE(minimised.applicationIconic);
}

// Main forms whose start-up fails: one whose description the test does not carry, and one
// whose description the reader refuses.
class TMissingForm : public vcl::TForm {
public:
    TMissingForm() : TForm("TMissingForm") {}
};
class TRefusedForm : public vcl::TForm {
public:
    TRefusedForm() : TForm("TRefusedForm") {}
};
TMissingForm* missingForm = nullptr;
TRefusedForm* refusedForm = nullptr;

// A start-up that fails shows the error box, with the program's title and the stop icon,
// and then ends the program with 1, its message loop never run.
TEST(LayerApplication, FailedStartUpShowsTheErrorThenEndsWithOne) {
    const struct {
        const char* what;
        void (*create)();
        std::wstring message;
    } cases[] = {
        {"no description", [] { vcl::Application->CreateForm(missingForm); },
         L"The program has no resource TMISSINGFORM."},
        {"a description the reader refuses", [] { vcl::Application->CreateForm(refusedForm); },
         L"line 3: ClientWidth must be a number from 0 to 32767."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        message_boxes::BoxReader reader;
        ASSERT_TRUE(reader.Hooked());
        bool ran = false;
        const int exitCode = vcl::RunProgram([&] {
            vcl::Application->Initialize();
            c.create();
            ran = true;
            vcl::Application->Run(QuitAtOnce);
        });
        EXPECT_EQ(exitCode, 1);
        EXPECT_FALSE(ran);
        EXPECT_EQ(vcl::Application->MainForm(), nullptr);
        ASSERT_EQ(message_boxes::shownBoxes.size(), 1u);
        EXPECT_EQ(message_boxes::shownBoxes[0].caption, L"layer_test");
        EXPECT_EQ(message_boxes::shownBoxes[0].text, c.message);
        EXPECT_TRUE(message_boxes::shownBoxes[0].stopIcon);
        EXPECT_EQ(message_boxes::shownBoxes[0].buttons, 1);
    }
}

// Where the loop of the task-bar test stands.
struct {
    bool closePosted = false;
    bool mainFormAskedToClose = false;
    bool timedOut = false;
} taskBarClose;

// The system's queue, with a deadline, so that a close that never comes fails the test
// instead of hanging it. The first call closes the task-bar entry as its menu does.
BOOL WINAPI CloseTheTaskBarEntryFirst(LPMSG message, HWND, UINT, UINT) {
    if (!taskBarClose.closePosted) {
        taskBarClose.closePosted = true;
        PostMessageW(vcl::Application->Handle(), WM_CLOSE, 0, 0);
    }
    const ULONGLONG deadline = GetTickCount64() + 10000;
    for (;;) {
        if (PeekMessageW(message, nullptr, 0, 0, PM_REMOVE)) {
            if (message->message == WM_CLOSE && message->hwnd == entryForm->Handle()) {
                taskBarClose.mainFormAskedToClose = true;
            }
            return message->message == WM_QUIT ? 0 : 1;
        }
        if (GetTickCount64() > deadline) {
            taskBarClose.timedOut = true;
            return 0;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

// A close of the task-bar entry (the application's window) closes the main form, as a
// close of its own window does, and the program ends with 0.
TEST(LayerApplication, ClosingTheTaskBarEntryClosesTheMainForm) {
    const int exitCode = vcl::RunProgram([] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(entryForm);
        vcl::Application->Run(CloseTheTaskBarEntryFirst);
    });
    EXPECT_FALSE(taskBarClose.timedOut);
    EXPECT_TRUE(taskBarClose.mainFormAskedToClose);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
