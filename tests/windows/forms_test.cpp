// The form of the Win32 layer (vcl/win32/forms.h) on real, hidden windows: a description
// bound to its form class (fields, handlers, and the errors of one that does not fit),
// the controls laid out by their anchors, and the keyboard: PreTranslate on key messages
// built by hand (the modifier keys set in the thread's key state), and where the focus
// goes when the form takes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "tests/windows/test_form.h"
#include "vcl/form_reader.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace {

using test_form::TTestForm;

RECT ClientRectOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

using TFormAnchors = test_form::OnTestForm;

TEST_F(TFormAnchors, AnchoredControlsKeepTheirMargins) {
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
        EXPECT_EQ(memo.bottom, 300 + grow - 152);
        const RECT moved = ClientRectOf(form_->Fixed->Handle());
        EXPECT_TRUE(EqualRect(&moved, &edit));
    }
}

// Binding errors surface when the window is built, naming the line of the binding or of the
// block that does not fit; none of them stands on line 1.
TEST(TFormBinding, DescriptionThatDoesNotFitTheFormClassFails) {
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
TEST(TFormLayout, ExtremeDesignedValuesLayOutWithoutOverflow) {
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
TEST(TFormBinding, ControlsWithoutAFieldAreMadeOfTheirDesignedClass) {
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

// In tab order: a hidden button, a button, an edit, an edit that the test disables, a memo.
const char* const kKeysForm = R"(Keys: TKeysForm {
  ClientWidth = 300
  ClientHeight = 200
  Gone: TButton {
    Visible = false
    TabOrder = 0
  }
  Box: TMemo {
    Top = 100
    TabOrder = 4
  }
  Press: TButton {
    TabOrder = 1
  }
  Entry: TEdit {
    Top = 40
    Text = "some text"
    TabOrder = 2
  }
  Off: TEdit {
    Top = 70
    TabOrder = 3
  }
})";

// The modifier keys that are down while it lives.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys) {
        BYTE state[256] = {};
        for (const int key : keys) state[key] = 0x80;
        SetKeyboardState(state);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
    ~HeldKeys() {
        BYTE state[256] = {};
        SetKeyboardState(state);
    }
};

class FormKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_.CreateFromDesign(vcl::formdesc::ParseForm(kKeysForm), nullptr);
        EnableWindow(Handle("Off"), FALSE);
        press_ = dynamic_cast<vcl::TButton*>(form_.FindControl("Press"));
        ASSERT_NE(press_, nullptr);
        press_->OnClick = [this](vcl::TObject*) { ++clicks_; };
        form_.Show(SW_SHOWNORMAL);
        SetActiveWindow(form_.Handle());
    }

    HWND Handle(const char* name) const { return form_.FindControl(name)->Handle(); }
    bool Key(HWND target, WPARAM key, UINT message = WM_KEYDOWN) {
        MSG m{};
        m.hwnd = target;
        m.message = message;
        m.wParam = key;
        return form_.PreTranslate(m);
    }

    vcl::TForm form_{"TKeysForm"};
    vcl::TButton* press_ = nullptr;
    int clicks_ = 0;
};

// Tab and Shift+Tab walk the tab order round, past the hidden and the disabled control.
TEST_F(FormKeyboardTest, TabAndShiftTabFollowTheTabOrder) {
    const struct {
        const char* from;
        bool shift;
        const char* to;
    } cases[] = {
        {"Press", false, "Entry"}, {"Entry", false, "Box"}, {"Box", false, "Press"},
        {"Press", true, "Box"},    {"Box", true, "Entry"},  {"Entry", true, "Press"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.shift ? " Shift+Tab" : " Tab"));
        SetFocus(Handle(c.from));
        ASSERT_EQ(GetFocus(), Handle(c.from));
        HeldKeys held = c.shift ? HeldKeys{VK_SHIFT} : HeldKeys{};
        EXPECT_TRUE(Key(Handle(c.from), VK_TAB));
        EXPECT_EQ(GetFocus(), Handle(c.to));
    }
}

// Only the keys the form acts on are taken: Enter on a button presses it, Ctrl+A in an edit
// selects its text; anything else, and any key with Alt down, goes on to the control.
TEST_F(FormKeyboardTest, EnterPressesAButtonAndCtrlASelectsAnEditsText) {
    const struct {
        const char* what;
        const char* target;
        WPARAM key;
        std::initializer_list<int> held;
        UINT message;
        bool taken;
        int clicks;
        bool selected;
    } cases[] = {
        {"Enter on a button", "Press", VK_RETURN, {}, WM_KEYDOWN, true, 1, false},
        {"Enter in an edit", "Entry", VK_RETURN, {}, WM_KEYDOWN, false, 0, false},
        {"Space on a button, the button's own", "Press", VK_SPACE, {}, WM_KEYDOWN, false, 0, false},
        {"Enter released", "Press", VK_RETURN, {}, WM_KEYUP, false, 0, false},
        {"Ctrl+Enter", "Press", VK_RETURN, {VK_CONTROL}, WM_KEYDOWN, false, 0, false},
        {"Alt+Enter", "Press", VK_RETURN, {VK_MENU}, WM_KEYDOWN, false, 0, false},
        {"Ctrl+A in an edit", "Entry", 'A', {VK_CONTROL}, WM_KEYDOWN, true, 0, true},
        {"Ctrl+A in a button", "Press", 'A', {VK_CONTROL}, WM_KEYDOWN, false, 0, false},
        {"Ctrl+Alt+A in an edit", "Entry", 'A', {VK_CONTROL, VK_MENU}, WM_KEYDOWN, false, 0, false},
        {"A in an edit", "Entry", 'A', {}, WM_KEYDOWN, false, 0, false},
        {"Alt+Tab", "Entry", VK_TAB, {VK_MENU}, WM_KEYDOWN, false, 0, false},
        {"Ctrl+Tab", "Entry", VK_TAB, {VK_CONTROL}, WM_KEYDOWN, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks_ = 0;
        SendMessageW(Handle("Entry"), EM_SETSEL, 2, 2);
        SetFocus(Handle(c.target));
        HeldKeys held(c.held);
        EXPECT_EQ(Key(Handle(c.target), c.key, c.message), c.taken);
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_EQ(GetFocus(), Handle(c.target));
        DWORD begin = 0, end = 0;
        SendMessageW(Handle("Entry"), EM_GETSEL, reinterpret_cast<WPARAM>(&begin),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(begin, c.selected ? 0u : 2u);
        EXPECT_EQ(end, c.selected ? 9u : 2u);
    }
}

// A key meant for another top-level window, even one that the form owns, is left alone.
TEST_F(FormKeyboardTest, KeysForAnotherWindowAreNotTaken) {
    const HWND other = CreateWindowExW(0, L"Button", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                       form_.Handle(), nullptr, nullptr, nullptr);
    SetFocus(Handle("Press"));
    for (const WPARAM key : {WPARAM{VK_TAB}, WPARAM{VK_RETURN}}) {
        EXPECT_FALSE(Key(other, key));
        EXPECT_FALSE(Key(nullptr, key));
    }
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(GetFocus(), Handle("Press"));
    DestroyWindow(other);
}

// The form's focus goes to the first control in tab order that can take it, back to the
// one that had it when the form was left, and to the form itself when no control can.
TEST_F(FormKeyboardTest, FocusGoesToTheFirstControlOrTheOneLastFocused) {
    SendMessageW(form_.Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), Handle("Press"));

    SetFocus(Handle("Box"));
    SendMessageW(form_.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(Handle("Entry"));
    SendMessageW(form_.Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), Handle("Box"));

    ShowWindow(Handle("Box"), SW_HIDE);  // the control left last is gone: the first again
    SendMessageW(form_.Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), Handle("Press"));

    for (const char* name : {"Press", "Entry"}) EnableWindow(Handle(name), FALSE);
    SendMessageW(form_.Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), form_.Handle());
}

// The same through real activation, the system's own messages: the form's first activation
// gives the focus to the first control in tab order that can take it, and leaving the form
// for another window and coming back gives it back to the control that had it.
TEST_F(FormKeyboardTest, ActivationGivesTheFocusBackToTheControlThatHadIt) {
    ASSERT_EQ(GetActiveWindow(), form_.Handle());
    EXPECT_EQ(GetFocus(), Handle("Press"));

    const HWND other = CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                       50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    for (const char* name : {"Entry", "Box", "Press"}) {
        SCOPED_TRACE(name);
        SetFocus(Handle(name));
        SetForegroundWindow(other);
        ASSERT_EQ(GetActiveWindow(), other);
        EXPECT_EQ(GetFocus(), other);
        SetForegroundWindow(form_.Handle());
        ASSERT_EQ(GetActiveWindow(), form_.Handle());
        EXPECT_EQ(GetFocus(), Handle(name));
    }
    DestroyWindow(other);
}

}  // namespace
