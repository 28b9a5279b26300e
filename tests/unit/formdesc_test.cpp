/*
 * Checks how LoadForm turns a form's text into a FormDesign, and how it refuses text it cannot
 * use. One good text is loaded, its fields are read back, and the design is handed to TabSequence,
 * which gives the controls' indices in tab order. Bad texts go through ErrorOf, which turns the
 * thrown error into a string for comparison with a table. The syntax does not depend on line ends:
 * several properties or a whole block may share a line, strings take backslash escapes, and sets
 * stand in brackets.
 */
#include "vcl/formdesc.h"

#include <gtest/gtest.h>

#include <string>

#include "shipped_forms.h"

namespace {

using namespace vcl::formdesc;

// Returns the refusal's message, or a fixed text when loading succeeds. Exceptions of other types
// are left to escape and fail the test.
std::string ErrorOf(const std::string& text) {
    try {
        LoadForm(text);
    } catch (const vcl::EFormDescriptionError& e) {
        return e.what();
    }
    return "(no error)";
}

// The descriptions the programs carry load; that each event binds to a handler of its form
// class is checked where the classes live, by building the real windows.
TEST(FormDescription, ShippedDescriptionsLoad) {
    for (const char* text : {kListerForm, kAnnotatorForm}) {
        EXPECT_EQ(ErrorOf(text), "(no error)");
    }
}

TEST(FormDescription, ReadsValuesAndDefaults) {
    // The text opens with a UTF-8 byte order mark, which has to be skipped before the '#' can
    // start a comment.
    const FormDesign form = LoadForm(
        "\xEF\xBB\xBF# comment line\n"
        "Form2: TForm2 {\n"
        "  Caption = \"caf\xC3\xA9 \\\"\\\\\\t\\r\\n # not a comment\"\n"
        "  ClientWidth = 946  Left = -3  # two on a line\n"
        "  ClientHeight = 580\n"
        "  Memo1: TMemo {\n"
        "    Anchors = [Left Top Right Bottom]\n"
        "    FontName = \"Courier\" FontCharset = Ansi\n"
        "    WordWrap = false ScrollBars = Vertical TabOrder = 1\n"
        "  }\n"
        "  Button1: TButton { Visible = false OnClick = Button1Click TabOrder = 0 }\n"
        "  Edit1: TEdit { Anchors = [] }\n"
        "  FontHeight = 12\n"
        "}\n");
    EXPECT_EQ(form.caption, u"caf\u00e9 \"\\\t\r\n # not a comment");
    EXPECT_EQ(form.left, -3);
    // An absent Width stays empty instead of becoming 0, which would be a legal value.
    EXPECT_FALSE(form.width.has_value());
    EXPECT_EQ(form.clientWidth, 946);
    // Guards the indexing of controls 0 to 2 below.
    ASSERT_EQ(form.controls.size(), 3u);

    const ControlDesign& memo = form.controls[0];
    EXPECT_EQ(memo.kind, ControlKind::Memo);
    EXPECT_EQ(memo.line, 6);
    EXPECT_TRUE(memo.anchors.right && memo.anchors.bottom);
    // A control's own font starts from the form's, even one given after the control, and
    // changes only what it names.
    ASSERT_TRUE(memo.font.has_value());
    EXPECT_EQ(memo.font->name, u"Courier");
    // Memo1 gives no height of its own; the 12 comes from the FontHeight that follows all three
    // controls.
    EXPECT_EQ(memo.font->height, 12);
    EXPECT_EQ(memo.font->charset, Charset::Ansi);
    EXPECT_FALSE(memo.wordWrap);
    // Not mentioned in the text, so this is the default, unlike WordWrap, which the text switches
    // off.
    EXPECT_TRUE(memo.wantReturns);
    EXPECT_EQ(memo.scrollBars, ScrollBars::Vertical);

    EXPECT_FALSE(form.controls[1].visible);
    EXPECT_EQ(form.controls[1].onClick, "Button1Click");
    // A control that names no font property gets no font of its own, even though the form sets
    // FontHeight.
    EXPECT_FALSE(form.controls[1].font.has_value());
    const Anchors none = form.controls[2].anchors;
    EXPECT_FALSE(none.left || none.top || none.right || none.bottom);

    // Numbered controls first, by number; the unnumbered one after them.
    EXPECT_EQ(TabSequence(form), (std::vector<size_t>{1, 0, 2}));
}

TEST(FormDescription, ErrorsNameTheLine) {
    const std::string head = "F: TForm2 {\n Width = 10 Height = 10\n";
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        // The text itself.
        {"", "line 1: the description is empty"},
        {"# only a comment\n", "line 2: the description is empty"},
        {head + " Caption = \"open\n}", "line 3: string not closed on its line"},
        {head + " Caption = \"ends in \\\n\" }", "line 3: string not closed on its line"},
        {head + "\n Caption = \"\\u{41}\" }", "line 4: unknown escape '\\u'"},
        {"F TForm2 { }", "line 1: expected ':' after the component name, found 'TForm2'"},
        {"F: TForm2\n Left = 1 }", "line 2: expected '{' to open the block of F, found 'Left'"},
        {head + " Left = 1\n", "line 4: the block of F (line 1) is not closed"},
        {head + " M: TMemo {\n}", "line 4: the block of F (line 1) is not closed"},
        {head + "} G: TForm2 { }", "line 3: expected the end of the text after the form"},
        {head + " Left 1 }", "line 3: expected '=' or ':' after 'Left', found the number 1"},
        {head + " Left = }", "line 3: expected a value for F.Left, found '}'"},
        {head + " Left =", "line 3: expected a value for F.Left, found the end of the text"},
        {head + " Left = @ }", "line 3: unexpected character '@'"},
        {head + " Left = 12px }", "line 3: unexpected character 'p' after a number"},
        {head + " Left = 99999999999 }", "line 3: number out of range"},
        {head + " Caption = \"a\" \xC3\xA9 }", "line 3: unexpected character byte 195"},
        // What it asks for.
        {head + " X: TLabel { }\n}", "line 3: X: unknown control class TLabel"},
        {head + " Colour = Window\n}", "line 3: F: a form has no property Colour"},
        {head + " M: TMemo {\n Caption = \"x\" }\n}", "line 4: M: TMemo has no property Caption"},
        {head + " E: TEdit { OnClick = Go }\n}", "line 3: E: TEdit has no property OnClick"},
        {head + " Caption = 5\n}", "line 3: F.Caption must be a string"},
        {head + " Caption = [ ]\n}", "line 3: F.Caption must be a string"},
        {head + " B: TButton { Width = \"wide\" }\n}", "line 3: B.Width must be a number"},
        {head + " B: TButton { Width = -1 }\n}", "line 3: B.Width must be at least 0"},
        {head + " B: TButton { Visible = yes }\n}",
         "line 3: B.Visible must be true or false, not yes"},
        {head + " B: TButton { OnClick = \"Go\" }\n}", "line 3: B.OnClick must be a handler name"},
        {head + " M: TMemo { ScrollBars = Both }\n}",
         "line 3: M.ScrollBars cannot be Both (one of: None, Vertical)"},
        {head + " M: TMemo { Anchors = [Left Middle] }\n}", "line 3: M.Anchors has no side Middle"},
        {head + " M: TMemo { Anchors = [Left Left] }\n}", "line 3: M.Anchors names Left twice"},
        {head + " M: TMemo { Anchors = [Left 1] }\n}",
         "line 3: expected a side or ']' in M.Anchors"},
        {head + " M: TMemo { Anchors = Left }\n}", "line 3: M.Anchors must be a set"},
        {head + " Left = 1\n Left = 2\n}", "line 4: F: property Left is given twice"},
        {head + " A: TEdit { }\n A: TMemo { }\n}", "line 4: the name A is used twice"},
        {head + " F: TEdit { }\n}", "line 3: the name F is used twice"},
        {head + " A: TEdit { TabOrder = 1 }\n B: TEdit { TabOrder = 1 }\n}",
         "line 4: B: tab order 1 is already taken"},
        {head + " B: TButton {\n C: TButton { } }\n}", "line 4: B: a TButton cannot hold controls"},
        {head + " M: TMemo {\n FontName = \"\" }\n}", "line 4: M.FontName is empty"},
        {"F: TForm2 {\n Width = 10 }", "line 1: F: the form needs Width or ClientWidth"},
        {"F: TForm2 { ClientHeight = 5 Width = 3 Position = Centre }",
         "line 1: F.Position cannot be Centre"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.text);
        // The expected text may stand anywhere in the message, so wording around it can change
        // freely. Its "line N:" part still pins the place, and "(no error)" contains none of the
        // entries, so a bad text that loads fails here.
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "text: " << c.text << "\nerror: " << error;
    }
}

}  // namespace
