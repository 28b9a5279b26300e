// The form reader of vcl/form_reader.h: the descriptions the programs carry, values and
// defaults, the range of places and sizes, and errors that name their line.
#include "vcl/form_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "shipped_forms.h"

namespace {

using namespace vcl::formdesc;

// Turns the outcome of a parse into one string, so that success and failure can be compared in the
// same table column. The parsed design is dropped. An exception of another type is not caught here
// and fails the test that called.
std::string ErrorOf(const std::string& text) {
    try {
        ParseForm(text);
    } catch (const vcl::EFormDescriptionError& e) {
        // The return type is std::string, so the message is copied before the exception object
        // goes away.
        return e.what();
    }
    return "(no error)";
}

// The descriptions the programs carry load; that each event binds to a handler of its form
// class is checked where the classes live, by building the real windows.
TEST(ParseForm, ShippedDescriptionsLoad) {
    // Comparing with the marker, and not just testing for an exception, makes a failure print the
    // parser's own message with its line.
    for (const char* text : {kListerForm, kAnnotatorForm}) {
        EXPECT_EQ(ErrorOf(text), "(no error)");
    }
}

TEST(ParseForm, ReadsValuesAndDefaults) {
    const Design form = ParseForm(
        "# comment line\n"
        "Form2: TForm2 {\n"
        "  Caption = \"caf\xC3\xA9 # not a comment: x = y\"\n"
        "\tClientWidth = 946\r\n"
        "  Left = -3\n"
        "  ClientHeight = 580\n"
        "  Memo1: TMemo {\n"
        "    Anchors = Left  Top Right\tBottom\n"
        "    Font = \"Courier New\" 12 Ansi Window\n"
        "    WordWrap = false\n"
        "    ScrollBars = Vertical\n"
        "    TabOrder = 2\n"
        "  }\n"
        "  Button1: TButton {\n"
        "    Visible = false\n"
        "    OnClick = Button1Click\n"
        "    TabOrder = 0\n"
        "  }\n"
        "  Edit1: TEdit {\n"
        "    Anchors =\n"
        "    TabOrder = 1\n"
        "  }\n"
        "  OnShow = FormShow\n"
        "}\n");
    // Inside quotes a # starts no comment and the colon and equals sign are plain text. The two
    // UTF-8 bytes C3 A9 arrive as one UTF-16 unit.
    EXPECT_EQ(form.text, u"caf\u00e9 # not a comment: x = y");
    EXPECT_EQ(form.bounds.left, -3);
    // Left alone does not make the form sized, and neither do ClientWidth and ClientHeight; the
    // text gives no Width or Height.
    EXPECT_FALSE(form.sized);
    EXPECT_EQ(form.clientWidth, 946);
    EXPECT_EQ(form.line, 2);
    EXPECT_EQ(form.onShow.name, "FormShow");
    // OnShow stands after the three nested blocks, so this also checks that a form's own
    // properties may follow its controls and that the line count carries on through them.
    EXPECT_EQ(form.onShow.line, 23);
    EXPECT_FALSE(form.font.has_value());
    // Stops the test here if the count is wrong, since the indexing below would otherwise run past
    // the vector.
    ASSERT_EQ(form.controls.size(), 3u);

    // Controls keep the order they are written in, not their tab order: Memo1 comes first with
    // TabOrder 2, and Button1 second with TabOrder 0.
    const Design& memo = form.controls[0];
    EXPECT_EQ(memo.kind, Kind::Memo);
    EXPECT_EQ(memo.line, 7);
    EXPECT_TRUE(memo.anchors.left && memo.anchors.top && memo.anchors.right && memo.anchors.bottom);
    // An assertion rather than an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(memo.font.has_value());
    EXPECT_EQ(memo.font->name, u"Courier New");
    EXPECT_EQ(memo.font->height, 12);
    EXPECT_EQ(memo.font->charset, Charset::Ansi);
    EXPECT_EQ(memo.font->colour, Colour::Window);
    EXPECT_FALSE(memo.wordWrap);
    EXPECT_EQ(memo.scrollBars, ScrollBars::Vertical);
    EXPECT_EQ(memo.tabOrder, 2);

    EXPECT_FALSE(form.controls[1].visible);
    EXPECT_EQ(form.controls[1].onClick.name, "Button1Click");
    EXPECT_EQ(form.controls[1].onClick.line, 16);
    EXPECT_FALSE(form.controls[1].font.has_value());
    // An empty value is allowed for Anchors and means no side at all, whereas an empty Left is an
    // error in the table of ErrorsNameTheLine.
    const Anchors none = form.controls[2].anchors;
    EXPECT_FALSE(none.left || none.top || none.right || none.bottom);
}

// Places and sizes hold what a window's 16-bit coordinates can, on both sides alike.
TEST(ParseForm, PlacesAndSizesStayWithinWindowCoordinates) {
    // Limits are tried at the last accepted value and one step beyond, such as 32767 and 32768 for
    // Width. The values at the ends of an int, and the twenty-digit one that passes 64 bits, must
    // give the same range message and not wrap into an accepted number.
    const struct {
        const char* property;
        const char* value;
        const char* expected;
    } cases[] = {
        {"Left", "-32768", "(no error)"},
        {"Left", "32767", "(no error)"},
        {"Left", "-32769", "line 4: Left must be a number from -32768 to 32767"},
        {"Left", "-2147483648", "line 4: Left must be a number from -32768 to 32767"},
        {"Left", "2147483647", "line 4: Left must be a number from -32768 to 32767"},
        {"Width", "32767", "(no error)"},
        {"Width", "32768", "line 4: Width must be a number from 0 to 32767"},
        {"Height", "-1", "line 4: Height must be a number from 0 to 32767"},
        {"Top", "99999999999999999999", "line 4: Top must be a number from -32768 to 32767"},
    };
    // Properties are compared through std::string because comparing two const char pointers would
    // compare addresses, not text.
    for (const auto& c : cases) {
        // A size goes with its other half.
        const std::string other = c.property == std::string("Width")    ? "\n Height = 1"
                                  : c.property == std::string("Height") ? "\n Width = 1"
                                                                        : "";
        const std::string text = "F: TForm2 {\n ClientWidth = 9\n B: TButton {\n " +
                                 std::string(c.property) + " = " + c.value + other +
                                 "\n TabOrder = 0\n }\n ClientHeight = 9\n}";
        EXPECT_EQ(ErrorOf(text), c.expected) << text;
    }
}

TEST(ParseForm, ErrorsNameTheLine) {
    const std::string head = "F: TForm2 {\n ClientWidth = 10\n ClientHeight = 10\n";
    const struct {
        std::string text;
        // The start of the message, not necessarily all of it.
        const char* expected;
    } cases[] = {
        // The text itself.
        {"", "line 1: the description is empty"},
        {"# only a comment\n", "line 2: the description is empty"},
        {"F TForm2 {\n}", "line 1: expected 'Name: Class {', 'Name = value' or '}'"},
        {"F: {\n}", "line 1: expected 'Name: Class {'"},
        {"Left = 1\n", "line 1: expected 'Name: Class {'"},
        {"}", "line 1: expected 'Name: Class {'"},
        {head + " Left 1\n}", "line 4: expected 'Name: Class {'"},
        {head + " 1x = 1\n}", "line 4: expected 'Name: Class {'"},
        {head + " Left = 1 }\n", "line 4: Left has more than one value"},
        {head + " Left = 1", "line 4: F: the block is not closed"},
        {head + " Left = 1\n", "line 5: F: the block is not closed"},
        {head + " M: TMemo {\n TabOrder = 0\n}", "line 6: F: the block is not closed"},
        {head + "}\nG: TForm2 {\n}", "line 5: text after the form"},
        // A statement or a block cut short.
        {"F: TForm2\n ClientWidth = 10\n}", "line 1: expected 'Name: Class {'"},
        {head + " B: TButton\n TabOrder = 0\n }\n}", "line 4: expected 'Name: Class {'"},
        {head + " Visible\n}", "line 4: expected 'Name: Class {'"},
        {head + " B: TButton {\n TabOrder\n }\n}", "line 5: expected 'Name: Class {'"},
        {head + " M: TMemo {\n TabOrder = 0\n", "line 6: M: the block is not closed"},
        {head + " M: TMemo {", "line 4: M: the block is not closed"},
        {head + " Left =\n}", "line 4: Left lacks a value"},
        {head + " Caption = \"open\n}", "line 4: Caption lacks a value or a closing '\"'"},
        {head + " Caption = \"a\" \"b\"\n}", "line 4: Caption has more than one value"},
        {head + " Left = 12px\n}", "line 4: Left must be a number"},
        // What it asks for.
        {head + " X: TLabel {\n }\n}", "line 4: X: unknown control class TLabel"},
        {head + " Colour = Window\n}", "line 4: F: a form has no property Colour"},
        {head + " TabOrder = 0\n}", "line 4: F: a form has no property TabOrder"},
        {head + " M: TMemo {\n ClientWidth = 3\n }\n}",
         "line 5: M: TMemo has no property ClientWidth"},
        {head + " M: TMemo {\n Caption = \"x\"\n }\n}", "line 5: M: TMemo has no property Caption"},
        {head + " E: TEdit {\n OnClick = Go\n }\n}", "line 5: E: TEdit has no property OnClick"},
        {head + " Caption = 5\n}", "line 4: Caption must be a string"},
        {head + " B: TButton {\n Width = \"wide\"\n }\n}", "line 5: Width must be a number"},
        {head + " B: TButton {\n Visible = yes\n }\n}", "line 5: Visible cannot be yes"},
        {head + " B: TButton {\n OnClick = \"Go\"\n }\n}", "line 5: OnClick must be a name"},
        {head + " M: TMemo {\n ScrollBars = Both\n }\n}", "line 5: ScrollBars cannot be Both"},
        {head + " M: TMemo {\n Anchors = Left Middle\n }\n}", "line 5: Anchors cannot be Middle"},
        {head + " M: TMemo {\n Anchors = Left Left\n }\n}", "line 5: Anchors names a side twice"},
        {head + " Font = \"Courier\" 11 Ansi\n}", "line 4: Font lacks a value"},
        {head + " Font = \"\" 11 Ansi WindowText\n}", "line 4: Font must be a string, not empty"},
        {head + " Font = \"C\" 0 Ansi WindowText\n}", "line 4: Font must be a number from 1"},
        // The font's height and the layout's scale divide by these.
        {head + " PixelsPerInch = 0\n}", "line 4: PixelsPerInch must be a number from 1 to 32767"},
        {head + " TextHeight = 0\n}", "line 4: TextHeight must be a number from 1 to 32767"},
        {head + " Position = Centre\n}", "line 4: Position cannot be Centre"},
        {head + " Left = 1\n Left = 2\n}", "line 5: F: Left is given twice"},
        {head + " A: TEdit {\n TabOrder = 0\n }\n A: TMemo {\n}",
         "line 7: the name A is used twice"},
        {head + " F: TEdit {\n}", "line 4: the name F is used twice"},
        {head + " A: TEdit {\n TabOrder = 1\n }\n B: TEdit {\n\n TabOrder = 1\n }\n}",
         "line 9: B: its tab order is taken"},
        {head + " A: TEdit {\n Left = 1\n }\n}", "line 4: A: the block needs a TabOrder"},
        {head + " B: TButton {\n C: TButton {\n }\n}", "line 5: B: a control cannot hold controls"},
        {"# the form\nF: TForm2 {\n ClientWidth = 10\n}",
         "line 2: F: the block needs a ClientHeight"},
        {"\nF: TForm2 {\n Width = 3\n ClientHeight = 5\n ClientWidth = 5\n}",
         "line 2: F: Width and Height go together"},
        {head + " B: TButton {\n Height = 3\n TabOrder = 0\n }\n}",
         "line 4: B: Width and Height go together"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.text);
        // Position 0 means the message begins with the expected text, so the line number must
        // match while the wording may run on. A text that parses gives the no-error marker, which
        // none of the expected strings begins, and so fails too.
        EXPECT_EQ(error.find(c.expected), 0u) << "text: " << c.text << "\nerror: " << error;
    }
}

}  // namespace
