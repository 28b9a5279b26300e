// The form description: the stored design of a window, its controls, their settings and
// which handler each event calls. Each program carries one as a resource; CreateForm reads
// it with LoadForm and builds the window from the design.
//
// The text is UTF-8. A description holds one component, the form, whose block lists its
// properties and the controls on it:
//
//     # a comment runs to the end of the line
//     Form2: TForm2 {
//       Caption = "Pomenar"
//       ClientWidth = 946
//       OnShow = FormShow
//       Memo1: TMemo {
//         Anchors = [Left Top Right Bottom]
//         ReadOnly = true
//       }
//     }
//
//   component := NAME ":" CLASS "{" { NAME "=" value | component } "}"
//   value     := STRING | INTEGER | IDENTIFIER | "[" { IDENTIFIER } "]"
//
// Strings are in double quotes; a backslash escapes \" \\ \n \r \t. Integers are decimal
// with an optional "-". Which properties each class takes is the table in formdesc.cpp.
// Every error names the line it was found on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/exceptions.h"

namespace vcl {

// A description that cannot be read, or one that asks for something the layer lacks.
class EFormDescriptionError : public Exception {
public:
    using Exception::Exception;
};

namespace formdesc {

enum class Colour { ButtonFace, Window, WindowText };
enum class Charset { Default, Ansi };
enum class ScrollBars { None, Vertical };
enum class Placement { Designed, SystemDefault };
enum class ControlKind { Button, Edit, Memo };

struct Font {
    std::u16string name = u"Tahoma";
    int height = 11;  // character height in pixels at the design resolution
    Charset charset = Charset::Default;
    Colour colour = Colour::WindowText;
};

struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
};

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlDesign {
    std::string name;
    std::string className;
    ControlKind kind = ControlKind::Button;
    int line = 0;

    Bounds bounds;
    Anchors anchors;
    int tabOrder = -1;  // -1: after the ones that name theirs, in written order
    bool tabStop = true;
    bool visible = true;
    std::optional<Font> font;  // set when the control has its own; else the form's

    std::u16string caption;                    // Button
    int modalResult = 0;                       // Button
    std::string onClick;                       // Button: handler name, empty for none
    std::u16string text;                       // Edit
    bool readOnly = false;                     // Memo
    bool wantReturns = true;                   // Memo
    bool wordWrap = true;                      // Memo
    ScrollBars scrollBars = ScrollBars::None;  // Memo
};

struct FormDesign {
    std::string name;
    std::string className;

    std::u16string caption;
    Placement placement = Placement::Designed;
    int left = 0;
    int top = 0;
    // Outer size; when absent it follows from the client size.
    std::optional<int> width;
    std::optional<int> height;
    // The client area the controls were laid out in; their anchored margins are kept
    // relative to it. When absent it is the client area of the outer size.
    std::optional<int> clientWidth;
    std::optional<int> clientHeight;
    Colour colour = Colour::ButtonFace;
    Font font;
    int pixelsPerInch = 96;
    int textHeight = 13;  // text height of the font when designed; the layout scales by it
    std::string onShow;   // handler name, empty for none

    std::vector<ControlDesign> controls;  // in creation order
};

// Reads a whole description into a design: known classes and properties, values of the
// right kind and range, unique names and tab orders, and a size for the form. Throws
// EFormDescriptionError ("line N: ...") for anything else.
FormDesign LoadForm(std::string_view utf8);

// The controls' indices in tab order: by tabOrder, ties and unnumbered ones in written order.
std::vector<size_t> TabSequence(const FormDesign& form);

}  // namespace formdesc
}  // namespace vcl
