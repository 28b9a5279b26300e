// The design of a form: its window, its controls, their settings and the handler each event
// calls, as its form description gives them (vcl/form_reader.h reads one), and the tables of
// the names a description uses for them. The layer builds the window from it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::formdesc {

// The kinds of block, and below them the one table of what each is called: a new control
// is a value here, a row there, its place in the groups of fields below, and its class in the
// Win32 layer (vcl/win32/controls.h), which names its kind.
enum class Kind { Form, Button, Edit, Memo };
struct KindName {
    Kind kind;
    // A control's class as a description names it; a form's is its form class's own
    // ("TForm2"), so none here.
    std::string_view className;
};
inline constexpr KindName kKinds[] = {
    {Kind::Form, ""},
    {Kind::Button, "TButton"},
    {Kind::Edit, "TEdit"},
    {Kind::Memo, "TMemo"},
};
// Whether the kind has its row: with the rows in order, a kind added to Kind after the last
// row has none.
constexpr bool HasRow(Kind kind) { return static_cast<std::size_t>(kind) < std::size(kKinds); }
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

// Some kinds of block: those that have a group of fields of Design, and so take its properties.
class KindSet {
public:
    constexpr KindSet(std::initializer_list<Kind> kinds) {
        for (Kind kind : kinds) bits_ |= Bit(kind);
    }
    // The kinds of kKinds that other lacks.
    static constexpr KindSet AllBut(KindSet other) {
        KindSet rest{};
        for (const KindName& row : kKinds) {
            if (!other.Has(row.kind)) rest.bits_ |= Bit(row.kind);
        }
        return rest;
    }
    constexpr bool Has(Kind kind) const { return (bits_ & Bit(kind)) != 0; }

private:
    static constexpr unsigned Bit(Kind kind) { return 1u << static_cast<unsigned>(kind); }
    unsigned bits_ = 0;
};
static_assert(std::size(kKinds) <= 32, "a KindSet holds each kind in one bit of an unsigned");

// The groups of Design's fields by the kinds that have them: Design marks each field with its
// group, and the reader (form_reader.cpp) takes a property only in a block of its field's
// group. A new control kind joins the groups whose fields it has.
inline constexpr KindSet kTheForm = {Kind::Form};
inline constexpr KindSet kEveryBlock = KindSet::AllBut({});
inline constexpr KindSet kControls = KindSet::AllBut(kTheForm);
inline constexpr KindSet kCaptioned = {Kind::Form, Kind::Button};
inline constexpr KindSet kEntryBoxes = {Kind::Edit};
inline constexpr KindSet kClickable = {Kind::Button};
inline constexpr KindSet kMemos = {Kind::Memo};

// A name that a description gives a value by. Each table of them below is the one list of its
// vocabulary's names, each beside its value, that the reader reads by.
template <class Value>
struct Named {
    std::string_view name;
    Value value;
};
// No name or value twice.
template <class Value, std::size_t N>
constexpr bool EachOnce(const Named<Value> (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (names[i].name == names[j].name || names[i].value == names[j].value) return false;
        }
    }
    return true;
}

inline constexpr Named<bool> kBooleans[] = {{"false", false}, {"true", true}};
enum class Colour { ButtonFace, Window, WindowText };
inline constexpr Named<Colour> kColours[] = {
    {"ButtonFace", Colour::ButtonFace},
    {"Window", Colour::Window},
    {"WindowText", Colour::WindowText},
};
enum class Charset { Default, Ansi };
inline constexpr Named<Charset> kCharsets[] = {{"Default", Charset::Default},
                                               {"Ansi", Charset::Ansi}};
enum class ScrollBars { None, Vertical };
inline constexpr Named<ScrollBars> kScrollBars[] = {{"None", ScrollBars::None},
                                                    {"Vertical", ScrollBars::Vertical}};
enum class Position { Designed, SystemDefault };  // at Left and Top, or where the system likes
inline constexpr Named<Position> kPositions[] = {{"Designed", Position::Designed},
                                                 {"SystemDefault", Position::SystemDefault}};
static_assert(EachOnce(kBooleans) && EachOnce(kColours) && EachOnce(kCharsets) &&
                  EachOnce(kScrollBars) && EachOnce(kPositions),
              "each name and each value once in its table");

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
// The sides an anchor names, each with its flag.
inline constexpr Named<bool Anchors::*> kSides[] = {
    {"Left", &Anchors::left},
    {"Top", &Anchors::top},
    {"Right", &Anchors::right},
    {"Bottom", &Anchors::bottom},
};
static_assert(EachOnce(kSides), "each side once, with a flag of its own");
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
};
// An event's handler by name (empty for none), and the line that names it.
struct HandlerName {
    std::string name;
    int line = 0;
};

// One block: the form, or one of its controls. A field marked with a group of kinds belongs
// to those; the others keep their defaults.
struct Design {
    std::string name, className;
    int line = 0;  // where the block opens
    Kind kind = Kind::Form;
    // kEveryBlock:
    Bounds bounds;             // a control's in the client area; a form's place and outer size
    bool sized = false;        // Width and Height given; without, a form's follows from its client
    std::optional<Font> font;  // its whole own font; else a control has the form's, a form Font{}
    // kCaptioned: its Caption; kEntryBoxes: its Text.
    std::u16string text;
    // kControls:
    int tabOrder = 0;  // each gives its own, unique in the form
    bool visible = true;
    Anchors anchors;
    // kClickable:
    HandlerName onClick;
    // kMemos:
    bool readOnly = false;
    bool wordWrap = true;
    ScrollBars scrollBars = ScrollBars::None;
    // kTheForm:
    Position position = Position::Designed;
    int clientWidth = 0, clientHeight = 0;  // the client area the controls were laid out in
    Colour colour = Colour::ButtonFace;
    int pixelsPerInch = 96;
    int textHeight = 13;  // the font's text height when designed; the layout scales by it
    HandlerName onShow;
    std::vector<Design> controls;  // in creation order
};

}  // namespace vcl::formdesc
