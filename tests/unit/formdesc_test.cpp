#include "vcl/formdesc.h"

#include <gtest/gtest.h>

#include <string>

#include "shipped_forms.h"
#include "vcl/unicode.h"

namespace {

using namespace vcl::formdesc;

std::string ErrorOf(const std::string& text, bool read) {
    try {
        if (read) {
            LoadForm(text);
        } else {
            Parse(text);
        }
    } catch (const vcl::EFormDescriptionError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(FormDescriptionParse, BuildsTheTreeInWrittenOrderWithLines) {
    const Component root = Parse(
        "# comment line\n"
        "Form2: TForm2 {\n"
        "  Caption = \"Pomenar\"   Left = -3\n"
        "  Anchors = [Left Top]\n"
        "  Empty = []\n"
        "  Memo1: TMemo { ReadOnly = true }\n"
        "  Button2: TButton {\n"
        "    OnClick = Button2Click  # trailing comment\n"
        "  }\n"
        "}\n");
    EXPECT_EQ(root.name, "Form2");
    EXPECT_EQ(root.className, "TForm2");
    EXPECT_EQ(root.line, 2);
    ASSERT_EQ(root.properties.size(), 4u);
    EXPECT_EQ(root.properties[0].name, "Caption");
    EXPECT_EQ(root.properties[0].value.kind, Value::Kind::String);
    EXPECT_EQ(root.properties[0].value.text, u"Pomenar");
    EXPECT_EQ(root.properties[1].name, "Left");
    EXPECT_EQ(root.properties[1].value.integer, -3);
    EXPECT_EQ(root.properties[1].line, 3);
    EXPECT_EQ(root.properties[2].value.kind, Value::Kind::Set);
    EXPECT_EQ(root.properties[2].value.items, (std::vector<std::string>{"Left", "Top"}));
    EXPECT_EQ(root.properties[2].line, 4);
    EXPECT_TRUE(root.properties[3].value.items.empty());
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].name, "Memo1");
    EXPECT_EQ(root.children[0].properties[0].value.kind, Value::Kind::Identifier);
    EXPECT_EQ(root.children[0].properties[0].value.identifier, "true");
    EXPECT_EQ(root.children[1].line, 7);
    EXPECT_EQ(root.children[1].properties[0].line, 8);
    EXPECT_EQ(root.Find("Left"), &root.properties[1]);
    EXPECT_EQ(root.Find("Right"), nullptr);
}

TEST(FormDescriptionParse, ReadsStringEscapesAndUtf8) {
    const struct {
        const char* literal;
        std::u16string expected;
    } cases[] = {
        {R"("plain")", u"plain"},
        {R"("")", u""},
        {R"("say \"hi\"")", u"say \"hi\""},
        {R"("back\\slash")", u"back\\slash"},
        {R"("a\tb\r\nc")", u"a\tb\r\nc"},
        {R"("\u{e9}\u{20AC}")", u"\u00e9\u20ac"},
        {R"("\u{1F600}")", u"\U0001F600"},
        {"\"caf\xC3\xA9 \xE2\x82\xAC\"", u"caf\u00e9 \u20ac"},
        {R"("# not a comment")", u"# not a comment"},
    };
    for (const auto& c : cases) {
        const Component root = Parse(std::string("F: TForm2 { Caption = ") + c.literal + " }");
        EXPECT_EQ(root.properties.at(0).value.text, c.expected) << c.literal;
    }
}

TEST(FormDescriptionParse, MalformedTextNamesTheLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "line 1: the description is empty"},
        {"# only a comment\n", "line 2: the description is empty"},
        {"F: TForm2 {\n Caption = \"open\n}", "line 2: string not closed on its line"},
        {"F: TForm2 {\n\n Caption = \"\\q\" }", "line 3: unknown escape '\\q'"},
        {"F: TForm2 { Caption = \"\\u{D800}\" }", "line 1: bad code point"},
        {"F: TForm2 { Caption = \"\\u{110000}\" }", "line 1: bad code point"},
        {"F: TForm2 { Caption = \"\\u41\" }", "line 1: '\\u' needs {hex digits}"},
        {"F TForm2 { }", "line 1: expected ':' after the component name, found 'TForm2'"},
        {"F: TForm2\n Left = 1 }", "line 2: expected '{' to open the block of F, found 'Left'"},
        {"F: TForm2 {\n Left = 1\n", "line 3: the block of F (line 1) is not closed"},
        {"F: TForm2 {\n M: TMemo {\n}", "line 3: the block of F (line 1) is not closed"},
        {"F: TForm2 { } G: TForm2 { }", "line 1: expected the end of the text after the form"},
        {"F: TForm2 {\n Left 1 }", "line 2: expected '=' or ':' after 'Left', found the number 1"},
        {"F: TForm2 { Left = }", "line 1: expected a value, found '}'"},
        {"F: TForm2 {\n Left = @ }", "line 2: unexpected character '@'"},
        {"F: TForm2 { Left = 12px }", "line 1: unexpected character 'p' after a number"},
        {"F: TForm2 { Left = 99999999999 }", "line 1: number out of range"},
        {"F: TForm2 { Anchors = [Left 1] }", "line 1: expected a name or ']' in a set"},
        {"F: TForm2 { Caption = \"a\" \xC3\xA9 }", "line 1: unexpected character byte 195"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(ErrorOf(c.text, false).find(c.expected), std::string::npos)
            << "text: " << c.text << "\nerror: " << ErrorOf(c.text, false);
    }
}

TEST(FormDescriptionRead, AppliesValuesAndDefaults) {
    const FormDesign form = LoadForm(
        "Form2: TForm2 {\n"
        "  Caption = \"Pomenar\"\n"
        "  Position = SystemDefault\n"
        "  ClientWidth = 946\n"
        "  ClientHeight = 580\n"
        "  FontName = \"Tahoma\"\n"
        "  FontHeight = 11\n"
        "  OnShow = FormShow\n"
        "  Memo1: TMemo {\n"
        "    Left = 8 Top = 8 Width = 926 Height = 562\n"
        "    Anchors = [Left Top Right Bottom]\n"
        "    FontName = \"Courier\" FontCharset = Ansi\n"
        "    ReadOnly = true WordWrap = false ScrollBars = Vertical TabOrder = 1\n"
        "  }\n"
        "  Button1: TButton { Caption = \"Start\" Visible = false OnClick = Button1Click TabOrder "
        "= 0 }\n"
        "  Edit1: TEdit { Text = \"1\" }\n"
        "}\n");
    EXPECT_EQ(form.name, "Form2");
    EXPECT_EQ(form.className, "TForm2");
    EXPECT_EQ(form.caption, u"Pomenar");
    EXPECT_EQ(form.placement, Placement::SystemDefault);
    EXPECT_FALSE(form.width.has_value());
    EXPECT_EQ(form.clientWidth, 946);
    EXPECT_EQ(form.clientHeight, 580);
    EXPECT_EQ(form.colour, Colour::ButtonFace);
    EXPECT_EQ(form.pixelsPerInch, 96);
    EXPECT_EQ(form.textHeight, 13);
    EXPECT_EQ(form.onShow, "FormShow");
    ASSERT_EQ(form.controls.size(), 3u);

    const ControlDesign& memo = form.controls[0];
    EXPECT_EQ(memo.kind, ControlKind::Memo);
    EXPECT_EQ(memo.line, 9);
    EXPECT_EQ(memo.bounds, (Bounds{8, 8, 926, 562}));
    EXPECT_EQ(memo.anchors, (Anchors{true, true, true, true}));
    ASSERT_TRUE(memo.font.has_value());
    // A control's own font starts from the form's and changes only what it names.
    EXPECT_EQ(*memo.font, (Font{u"Courier", 11, Charset::Ansi, Colour::WindowText}));
    EXPECT_TRUE(memo.readOnly);
    EXPECT_FALSE(memo.wordWrap);
    EXPECT_TRUE(memo.wantReturns);
    EXPECT_EQ(memo.scrollBars, ScrollBars::Vertical);
    EXPECT_EQ(memo.colour, Colour::Window);

    const ControlDesign& button = form.controls[1];
    EXPECT_EQ(button.kind, ControlKind::Button);
    EXPECT_FALSE(button.visible);
    EXPECT_EQ(button.caption, u"Start");
    EXPECT_EQ(button.onClick, "Button1Click");
    EXPECT_FALSE(button.font.has_value());

    const ControlDesign& edit = form.controls[2];
    EXPECT_EQ(edit.text, u"1");
    EXPECT_EQ(edit.anchors, (Anchors{true, true, false, false}));
    EXPECT_EQ(edit.tabOrder, -1);

    // Numbered controls first, by number; the unnumbered one after them.
    EXPECT_EQ(TabSequence(form), (std::vector<size_t>{1, 0, 2}));
}

TEST(FormDescriptionRead, RejectsWhatTheLayerCannotBuild) {
    const std::string head = "F: TForm2 {\n Width = 10 Height = 10\n";
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {head + " X: TLabel { }\n}", "line 3: X: unknown control class TLabel"},
        {head + " Colour = Window\n}", "line 3: F: a form has no property Colour"},
        {head + " M: TMemo {\n Caption = \"x\" }\n}", "line 4: M: TMemo has no property Caption"},
        {head + " E: TEdit { OnClick = Go }\n}", "line 3: E: TEdit has no property OnClick"},
        {head + " Caption = 5\n}", "line 3: F.Caption must be a string"},
        {head + " B: TButton { Width = \"wide\" }\n}", "line 3: B.Width must be a number"},
        {head + " B: TButton { Width = -1 }\n}", "line 3: B.Width must be at least 0"},
        {head + " B: TButton { Visible = yes }\n}",
         "line 3: B.Visible must be true or false, not yes"},
        {head + " B: TButton { OnClick = \"Go\" }\n}", "line 3: B.OnClick must be a handler name"},
        {head + " M: TMemo { ScrollBars = Sideways }\n}",
         "line 3: M.ScrollBars cannot be Sideways (one of: None, Horizontal, Vertical, Both)"},
        {head + " M: TMemo { Anchors = [Left Middle] }\n}", "line 3: M.Anchors has no side Middle"},
        {head + " M: TMemo { Anchors = [Left Left] }\n}", "line 3: M.Anchors names Left twice"},
        {head + " M: TMemo { Anchors = Left }\n}", "line 3: M.Anchors must be a set"},
        {head + " Left = 1\n Left = 2\n}", "line 4: F: property Left is given twice"},
        {head + " A: TEdit { }\n A: TMemo { }\n}", "line 4: the name A is used twice"},
        {head + " F: TEdit { }\n}", "line 3: the name F is used twice"},
        {head + " A: TEdit { TabOrder = 1 }\n B: TEdit { TabOrder = 1 }\n}",
         "line 4: B: tab order 1 is already taken"},
        {head + " B: TButton {\n C: TButton { } }\n}", "line 4: B: a TButton cannot hold controls"},
        {head + " M: TMemo { FontName = \"\" }\n}", "line 3: M: FontName is empty"},
        {"F: TForm2 {\n Width = 10 }", "line 1: F: the form needs Width or ClientWidth"},
        {"F: TForm2 { ClientHeight = 5 Width = 3 Position = Centre }",
         "line 1: F.Position cannot be Centre"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(ErrorOf(c.text, true).find(c.expected), std::string::npos)
            << "text: " << c.text << "\nerror: " << ErrorOf(c.text, true);
    }
}

// The descriptions the programs carry: they must load, and hold the designed layout.
TEST(FormDescriptionRead, ShippedDescriptionsHoldTheirLayout) {
    const FormDesign lister = LoadForm(kListerForm);
    EXPECT_EQ(lister.caption, u"Pomenar");
    EXPECT_EQ(lister.placement, Placement::Designed);
    EXPECT_EQ(lister.left, 303);
    EXPECT_EQ(lister.top, 205);
    EXPECT_EQ(lister.width, 962);
    EXPECT_EQ(lister.height, 618);
    EXPECT_EQ(lister.clientWidth, 946);
    EXPECT_EQ(lister.clientHeight, 580);
    EXPECT_EQ(lister.onShow, "FormShow");
    ASSERT_EQ(lister.controls.size(), 2u);
    const auto listerTabs = TabSequence(lister);
    const ControlDesign& start = lister.controls[listerTabs[0]];
    EXPECT_EQ(start.name, "Button1");
    EXPECT_EQ(start.bounds, (Bounds{8, 16, 273, 33}));
    EXPECT_FALSE(start.visible);
    EXPECT_EQ(start.modalResult, 0);
    EXPECT_EQ(start.onClick, "Button1Click");
    const ControlDesign& list = lister.controls[listerTabs[1]];
    EXPECT_EQ(list.name, "Memo1");
    EXPECT_EQ(list.bounds, (Bounds{8, 8, 926, 562}));
    EXPECT_EQ(list.anchors, (Anchors{true, true, true, true}));
    EXPECT_TRUE(list.readOnly);
    EXPECT_FALSE(list.wordWrap);
    EXPECT_EQ(list.scrollBars, ScrollBars::Vertical);
    EXPECT_EQ(*list.font, (Font{u"Courier", 11, Charset::Ansi, Colour::WindowText}));
    EXPECT_EQ(lister.font, (Font{u"Tahoma", 11, Charset::Default, Colour::WindowText}));

    const FormDesign annotator = LoadForm(kAnnotatorForm);
    EXPECT_EQ(annotator.caption, u"Pomenar");
    EXPECT_EQ(annotator.placement, Placement::SystemDefault);
    EXPECT_FALSE(annotator.width.has_value());
    EXPECT_EQ(annotator.clientWidth, 946);
    EXPECT_EQ(annotator.clientHeight, 580);
    EXPECT_TRUE(annotator.onShow.empty());
    EXPECT_EQ(annotator.font, (Font{u"Tahoma", 11, Charset::Default, Colour::WindowText}));
    ASSERT_EQ(annotator.controls.size(), 3u);
    // Creation order: later controls lie in front, so the memo comes first.
    const char* created[] = {"Memo1", "Button2", "Edit1"};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(annotator.controls[i].name, created[i]);
    EXPECT_EQ(TabSequence(annotator), (std::vector<size_t>{0, 1, 2}));
    const ControlDesign& memo = annotator.controls[0];
    EXPECT_EQ(memo.bounds, (Bounds{8, 8, 926, 562}));
    EXPECT_EQ(memo.anchors, (Anchors{true, true, true, true}));
    EXPECT_FALSE(memo.readOnly);
    EXPECT_TRUE(memo.wantReturns);
    EXPECT_FALSE(memo.wordWrap);
    EXPECT_EQ(memo.scrollBars, ScrollBars::Vertical);
    EXPECT_EQ(*memo.font, (Font{u"Courier", 11, Charset::Ansi, Colour::WindowText}));
    const ControlDesign& button = annotator.controls[1];
    EXPECT_EQ(button.bounds, (Bounds{752, 440, 153, 105}));
    EXPECT_EQ(button.caption, u"Button2");
    EXPECT_EQ(button.onClick, "Button2Click");
    EXPECT_EQ(button.anchors, (Anchors{true, true, false, false}));
    const ControlDesign& edit = annotator.controls[2];
    EXPECT_EQ(edit.bounds, (Bounds{752, 376, 121, 21}));
    EXPECT_EQ(edit.text, u"1");
    EXPECT_EQ(edit.anchors, (Anchors{true, true, false, false}));
}

}  // namespace
