// The form's keyboard: PreTranslate on key messages built by hand (the modifier keys set in
// the thread's key state), and where the focus goes when the form takes it.
#include <windows.h>

#include <gtest/gtest.h>

#include "vcl/form_reader.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace {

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

}  // namespace
