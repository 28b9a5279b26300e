// The design of a form: its window, its controls, their settings and the handler each event
// calls, as its form description gives them (vcl/formdesc.h reads one). The layer builds the
// window from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vcl::formdesc {

enum class Kind { Form, Button, Edit, Memo };
enum class Colour { ButtonFace, Window, WindowText };
enum class Charset { Default, Ansi };
enum class ScrollBars { None, Vertical };
enum class Position { Designed, SystemDefault };  // at Left and Top, or where the system likes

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
    bool left = true, top = true, right = false, bottom = false;
};
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
};
// An event's handler by name (empty for none), and the line that names it.
struct Binding {
    std::string handler;
    int line = 0;
};

// One block: the form, or one of its controls. A field marked with kinds belongs to those; the
// others keep their defaults.
struct Design {
    std::string name, className;
    int line = 0;  // where the block opens
    Kind kind = Kind::Form;
    Bounds bounds;             // a control's in the client area; a form's place and outer size
    bool sized = false;        // Width and Height given; without, a form's follows from its client
    std::optional<Font> font;  // its whole own font; else a control has the form's, a form Font{}
    std::u16string text;       // Form, Button: its Caption; Edit: its Text
    int tabOrder = 0;          // Button, Edit, Memo: each gives its own, unique in the form
    bool visible = true;       // Button, Edit, Memo
    Anchors anchors;           // Button, Edit, Memo
    Binding onClick;           // Button
    bool readOnly = false;     // Memo
    bool wordWrap = true;      // Memo
    ScrollBars scrollBars = ScrollBars::None;  // Memo
    Position position = Position::Designed;    // Form
    int clientWidth = 0, clientHeight = 0;  // Form: the client area the controls were laid out in
    Colour colour = Colour::ButtonFace;     // Form
    int pixelsPerInch = 96;                 // Form
    int textHeight = 13;  // Form: the font's text height when designed; the layout scales by it
    Binding onShow;       // Form
    std::vector<Design> controls;  // Form: in creation order
};

}  // namespace vcl::formdesc
