// The design of a form: its window, its controls, their settings and the handler each event
// calls, as its form description gives them (vcl/form_reader.h reads one). The layer builds
// the window from it.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::formdesc {

// The kinds of block, and below them the one table of what each is called: a new control
// is a value here, a row there, and its class in the Win32 layer (vcl/win32/controls.h).
enum class Kind { Form, Button, Edit, Memo };
struct KindName {
    Kind kind;
    // What the reader's table of properties names the kind by.
    char letter;
    // A control's class as a description names it, the layer's control class by its
    // kClassName; a form's is its form class's own ("TForm2"), so none here.
    std::string_view className;
};
inline constexpr KindName kKinds[] = {
    {Kind::Form, 'F', ""},
    {Kind::Button, 'B', "TButton"},
    {Kind::Edit, 'E', "TEdit"},
    {Kind::Memo, 'M', "TMemo"},
};
constexpr const KindName& NameOf(Kind kind) { return kKinds[static_cast<std::size_t>(kind)]; }
// The kind of control a description's class name makes, or nullptr for no control class.
constexpr const KindName* FindControlClass(std::string_view className) {
    for (const KindName& row : kKinds) {
        if (row.kind != Kind::Form && row.className == className) return &row;
    }
    return nullptr;
}
constexpr bool KindsInOrder() {
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        if (kKinds[i].kind != Kind(i)) return false;
    }
    return true;
}
static_assert(KindsInOrder(), "kKinds has one row for each Kind, in its order");
static_assert(!FindControlClass(""), "a form's row names no control class");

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
struct HandlerName {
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
    HandlerName onClick;       // Button
    bool readOnly = false;     // Memo
    bool wordWrap = true;      // Memo
    ScrollBars scrollBars = ScrollBars::None;  // Memo
    Position position = Position::Designed;    // Form
    int clientWidth = 0, clientHeight = 0;  // Form: the client area the controls were laid out in
    Colour colour = Colour::ButtonFace;     // Form
    int pixelsPerInch = 96;                 // Form
    int textHeight = 13;  // Form: the font's text height when designed; the layout scales by it
    HandlerName onShow;   // Form
    std::vector<Design> controls;  // Form: in creation order
};

}  // namespace vcl::formdesc
