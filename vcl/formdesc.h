// The form description: the stored design of a window, its controls, their settings and the
// handler each event calls. Each program carries one as a resource (lister/app/Unit2.form is
// one); CreateForm reads it with LoadForm and builds the window from the design. The text is
// UTF-8, one statement a line: "Name: Class {", "Property = value", "}", or a "#" comment.
// A value is a string in double quotes (it cannot hold one), a decimal integer, a name, or
// several of these; formdesc.cpp has a table of the properties of each class.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/exceptions.h"

namespace vcl {

// A description that cannot be read, or one that does not fit the form class; the message
// starts with the line of the fault: "line 7: ...".
class EFormDescriptionError : public Exception {
public:
    EFormDescriptionError(int line, const std::string& what);
    int Line() const { return line_; }

private:
    int line_;
};

namespace formdesc {

enum class Colour { ButtonFace, Window, WindowText };
enum class Charset { Default, Ansi };
enum class ScrollBars { None, Vertical };
enum class Position { Designed, SystemDefault };  // at Left and Top, or where the system likes
enum class ControlKind { Button, Edit, Memo };

// Places and sizes stay in the 16 bits in which the system reports a window's place and client
// size, so that a place plus a size, even scaled, cannot overflow an int.
inline constexpr int kMinPlace = -32768;
inline constexpr int kMaxExtent = 32767;

struct Font {
    std::u16string name = u"Tahoma";
    int height = 11;  // in pixels at the design resolution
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
// An event's handler by name (empty for none), and the line that names it.
struct Binding {
    std::string handler;
    int line = 0;
};

// What the form and each control have: a name, a class and the line its block opens on.
struct Component {
    std::string name;
    std::string className;
    int line = 0;
};

struct ControlDesign : Component {
    ControlKind kind = ControlKind::Button;
    Bounds bounds;
    Anchors anchors;
    int tabOrder = 0;  // each control gives its own, unique in the form
    bool visible = true;
    std::optional<Font> font;                  // its whole own font, or the form's
    std::u16string caption;                    // Button
    Binding onClick;                           // Button
    std::u16string text;                       // Edit
    bool readOnly = false;                     // Memo
    bool wordWrap = true;                      // Memo
    ScrollBars scrollBars = ScrollBars::None;  // Memo
};

struct FormDesign : Component {
    std::u16string caption;
    Position position = Position::Designed;
    int left = 0;
    int top = 0;
    std::optional<int> width;   // outer size, both or neither; without it the outer size
    std::optional<int> height;  // follows from the client size
    int clientWidth = 0;        // the client area the controls were laid out in
    int clientHeight = 0;
    Colour colour = Colour::ButtonFace;
    Font font;
    int pixelsPerInch = 96;
    int textHeight = 13;  // the font's text height when designed; the layout scales by it
    Binding onShow;
    std::vector<ControlDesign> controls;  // in creation order
};

// Reads a whole description: known classes and properties, values of the right kind and range,
// unique names and tab orders, and a client size. Throws EFormDescriptionError at the faulty
// statement; for something missing, at the line that opens the block lacking it; for a block
// left open, at the last line.
FormDesign LoadForm(std::string_view utf8);

}  // namespace formdesc
}  // namespace vcl
