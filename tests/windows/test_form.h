// The form that the layer's tests build their controls on: both memos as the programs have
// them (velmora's editable one, brakkon's read-only one), a hidden button bound to a
// handler, and an entry box.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "vcl/form_reader.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace test_form {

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

inline constexpr const char* kDescription = R"(
Form: TTestForm {
  ClientWidth = 400
  ClientHeight = 300
  Wide: TMemo {
    Left = 8
    Top = 8
    Width = 380
    Height = 140
    Anchors = Left Top Right Bottom
    Font = "Courier" 11 Ansi WindowText
    WordWrap = false
    ScrollBars = Vertical
    TabOrder = 0
  }
  Ansi: TMemo {
    Left = 8
    Top = 150
    Width = 380
    Height = 140
    ReadOnly = true
    WordWrap = false
    ScrollBars = Vertical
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

// A test on the test form, built afresh for each case, with its editable memo's window.
class OnTestForm : public ::testing::Test {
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

}  // namespace test_form
