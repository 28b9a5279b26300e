// The form-description reader, three ways, chosen by the first byte:
// - 0xFE: a valid description that the target writes from the fuzzer's choices (every
//   class, every property in any order and subset, values across their whole ranges, blanks,
//   tabs, CR, comments and blank lines between statements) must load and read back with
//   exactly the values written, each block and binding at the line where it was written;
// - 0xFF: the same with one fault put in (a value out of range, of the wrong kind, one too
//   many, a string or a choice that does not exist, a side named twice; an unknown property
//   or class; a property that another kind of control has; a property given twice; a line
//   that is no statement; a nested control; a name used twice; a taken tab order; a missing
//   TabOrder or client size, or half of a size; text after the form; a block left open) must
//   fail at the line that holds the fault, as the reader's contract in form_reader.h places
//   it;
// - anything else, the bytes as they are: a design or the reader's own error, whose line
//   lies within the text's lines; any other exception, a crash or a hang is a finding.
// It does not check the wording of the errors, defaults of properties never written beyond
// what a read-back compares, nor that a window built from a design looks as designed (the
// layer and program tests do).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "vcl/form_reader.h"

namespace {

using namespace vcl::formdesc;

// What this target expects a description to call things and which properties each control
// kind takes, written out a second time: it judges the reader's own tables
// (vcl/form_design.h), so it does not read them. Each list is held to the length of the
// reader's, so that a name, a side or a kind the reader gains fails this target's build until
// it is written here too, instead of going unfuzzed.
constexpr Named<bool> kBooleanNames[] = {{"false", false}, {"true", true}};
constexpr Named<Colour> kColourNames[] = {{"ButtonFace", Colour::ButtonFace},
                                          {"Window", Colour::Window},
                                          {"WindowText", Colour::WindowText}};
constexpr Named<Charset> kCharsetNames[] = {{"Default", Charset::Default}, {"Ansi", Charset::Ansi}};
constexpr Named<ScrollBars> kScrollBarNames[] = {{"None", ScrollBars::None},
                                                 {"Vertical", ScrollBars::Vertical}};
constexpr Named<Position> kPositionNames[] = {{"Designed", Position::Designed},
                                              {"SystemDefault", Position::SystemDefault}};
constexpr Named<bool Anchors::*> kSideNames[] = {{"Left", &Anchors::left},
                                                 {"Top", &Anchors::top},
                                                 {"Right", &Anchors::right},
                                                 {"Bottom", &Anchors::bottom}};
static_assert(std::size(kBooleanNames) == std::size(kBooleans), "a boolean name goes unfuzzed");
static_assert(std::size(kColourNames) == std::size(kColours), "a colour goes unfuzzed");
static_assert(std::size(kCharsetNames) == std::size(kCharsets), "a character set goes unfuzzed");
static_assert(std::size(kScrollBarNames) == std::size(kScrollBars), "a scroll bar goes unfuzzed");
static_assert(std::size(kPositionNames) == std::size(kPositions), "a position goes unfuzzed");
static_assert(std::size(kSideNames) == std::size(kSides), "a side goes unfuzzed");

// The properties that only some kinds of control have.
enum class Own { None, Caption, Text, OnClick, ReadOnly, WordWrap, ScrollBars };
struct ControlClass {
    Kind kind;
    const char* name;
    std::array<Own, 3> own;  // those of them that this kind takes
};
constexpr ControlClass kControlClasses[] = {
    {Kind::Button, "TButton", {Own::Caption, Own::OnClick}},
    {Kind::Edit, "TEdit", {Own::Text}},
    {Kind::Memo, "TMemo", {Own::ReadOnly, Own::WordWrap, Own::ScrollBars}},
};
constexpr bool EachKindHasItsRow() {
    for (const ControlClass& c : kControlClasses) {
        if (!HasRow(c.kind)) return false;
    }
    return true;
}
static_assert(EachKindHasItsRow(), "a control kind here has no row in kKinds (vcl/form_design.h)");
// A row for each control kind of the design.
constexpr bool EachControlKindOnce() {
    for (size_t i = 0; i < std::size(kControlClasses); ++i) {
        if (kControlClasses[i].kind == Kind::Form) return false;
        for (size_t j = 0; j < i; ++j) {
            if (kControlClasses[i].kind == kControlClasses[j].kind) return false;
        }
    }
    return std::size(kControlClasses) + 1 == std::size(kKinds);
}
static_assert(EachControlKindOnce(), "a control kind goes unfuzzed");

const ControlClass& ClassOf(Kind kind) {
    return *std::find_if(std::begin(kControlClasses), std::end(kControlClasses),
                         [kind](const ControlClass& c) { return c.kind == kind; });
}
bool Takes(const ControlClass& type, Own own) {
    return std::find(type.own.begin(), type.own.end(), own) != type.own.end();
}
// A line that gives one of them a value it can take.
std::string OwnLine(Own own) {
    switch (own) {
        case Own::None: break;
        case Own::Caption: return "Caption = \"x\"";
        case Own::Text: return "Text = \"x\"";
        case Own::OnClick: return "OnClick = Go";
        case Own::ReadOnly: return "ReadOnly = true";
        case Own::WordWrap: return "WordWrap = false";
        case Own::ScrollBars: return "ScrollBars = None";
    }
    return "";
}

// A property line as written: which block, its name, and whether its value is a single
// integer (the ones that can be pushed out of range).
struct Written {
    size_t block;
    std::string name;
    size_t index;  // into the lines
    int minimum = 0;
    bool integer = false;
};

struct Block {
    size_t header;  // index of its "Name: Class {" line
    size_t close;   // index of its "}" line
    std::string className;
};

class Writer {
public:
    explicit Writer(FuzzedDataProvider& in) : in_(in) {}

    std::vector<std::string> lines;
    std::vector<Written> properties;
    std::vector<Block> blocks;  // the form's first
    Design expected;

    void WriteForm() {
        Filler();
        expected.name = Name("F");
        expected.className = "TForm2";
        expected.line = Header(expected.name, expected.className);
        expected.sized = in_.ConsumeBool();
        std::vector<int> order;  // property choices, each once, in a fuzzer-chosen order
        for (int p = 0; p < 13; ++p) {
            if (p < 2 || (p < 4 && expected.sized) || (p >= 4 && in_.ConsumeBool()))
                order.push_back(p);
        }
        Shuffle(order);
        const size_t controls = in_.ConsumeIntegralInRange<size_t>(0, 4);
        std::vector<int> tabOrders;
        for (size_t i = 0; i < controls; ++i) {
            int t = in_.ConsumeIntegralInRange(0, kMaxExtent - 4);
            while (std::find(tabOrders.begin(), tabOrders.end(), t) != tabOrders.end()) ++t;
            tabOrders.push_back(t);
        }
        size_t next = 0;
        for (int p : order) {
            FormProperty(p);
            if (next < controls && in_.ConsumeBool()) WriteControl(tabOrders[next++]);
        }
        while (next < controls) WriteControl(tabOrders[next++]);
        blocks[0].close = Push("}");
        Filler();
    }

    std::string Text(bool finalBreak) const {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
        return finalBreak ? text + "\n" : text;
    }

private:
    FuzzedDataProvider& in_;
    size_t open_ = 0;  // the block being written

    std::string Pad() {
        static constexpr const char* kPads[] = {"", " ", "  ", "\t", " \t "};
        return kPads[in_.ConsumeIntegralInRange<size_t>(0, 4)];
    }
    size_t Push(const std::string& statement) {
        lines.push_back(Pad() + statement + Pad() + (in_.ConsumeBool() ? "" : "\r"));
        return lines.size() - 1;
    }
    void Filler() {
        while (in_.remaining_bytes() > 0 && in_.ConsumeIntegralInRange(0, 3) == 0) {
            lines.push_back(in_.ConsumeBool() ? Pad() : Pad() + "# " + Caption().first);
        }
    }
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[in_.ConsumeIntegralInRange<size_t>(0, i - 1)]);
        }
    }
    std::string Name(const std::string& stem) {
        static constexpr char kChars[] = "_aZ09";
        std::string name = stem;
        for (size_t n = in_.ConsumeIntegralInRange<size_t>(0, 3); n > 0; --n) {
            name += kChars[in_.ConsumeIntegralInRange<size_t>(0, 4)];
        }
        return name;
    }
    // The text between the quotes as written (UTF-8) and as read (UTF-16).
    std::pair<std::string, std::u16string> Caption() {
        static constexpr std::pair<const char*, const char16_t*> kPieces[] = {
            {"a", u"a"},        {"Z", u"Z"},
            {" ", u" "},        {"\t", u"\t"},
            {"#", u"#"},        {":", u":"},
            {"=", u"="},        {"{", u"{"},
            {"}", u"}"},        {"[", u"["},
            {"1", u"1"},        {"'", u"'"},
            {"\xC3\xA9", u"é"}, {"\xE2\x82\xAC", u"€"},
            {"\\n", u"\\n"}};
        std::pair<std::string, std::u16string> text;
        for (size_t n = in_.ConsumeIntegralInRange<size_t>(0, 8); n > 0; --n) {
            const auto& piece = kPieces[in_.ConsumeIntegralInRange<size_t>(0, 14)];
            text.first += piece.first;
            text.second += piece.second;
        }
        return text;
    }
    size_t Header(const std::string& name, const std::string& className) {
        const size_t index = Push(name + Pad() + ":" + Pad() + className + Pad() + "{");
        blocks.push_back({index, 0, className});
        open_ = blocks.size() - 1;
        return index + 1;
    }
    // Writes "name = value" into the current block; returns its line.
    int Property(const std::string& name, const std::string& value, int minimum = 0,
                 bool integer = false) {
        const size_t index = Push(name + Pad() + "=" + Pad() + value);
        properties.push_back({open_, name, index, minimum, integer});
        Filler();
        return static_cast<int>(index + 1);
    }
    int Integer(const std::string& name, int minimum) {
        const int value = in_.ConsumeIntegralInRange(minimum, kMaxExtent);
        const std::string zeros(in_.ConsumeIntegralInRange(0, 2), '0');
        const std::string digits = std::to_string(value < 0 ? -static_cast<long>(value) : value);
        Property(name, (value < 0 ? "-" : "") + zeros + digits, minimum, true);
        return value;
    }
    template <class T, size_t N>
    const Named<T>& Pick(const Named<T> (&names)[N]) {
        return names[in_.ConsumeIntegralInRange<size_t>(0, N - 1)];
    }
    template <class T, size_t N>
    T Choice(const std::string& name, const Named<T> (&names)[N]) {
        const Named<T>& pick = Pick(names);
        Property(name, std::string(pick.name));
        return pick.value;
    }
    std::u16string String(const std::string& name) {
        const auto text = Caption();
        Property(name, "\"" + text.first + "\"");
        return text.second;
    }
    HandlerName Handler(const std::string& name) {
        const std::string handler = Name("On");
        return {handler, Property(name, handler)};
    }
    Font WholeFont() {
        Font font;
        auto face = Caption();
        if (face.first.empty()) face = {"C", u"C"};
        font.name = face.second;
        font.height = in_.ConsumeIntegralInRange(1, kMaxExtent);
        const Named<Charset>& charset = Pick(kCharsetNames);
        const Named<Colour>& colour = Pick(kColourNames);
        font.charset = charset.value;
        font.colour = colour.value;
        Property("Font", "\"" + face.first + "\"" + Pad() + " " + std::to_string(font.height) +
                             " " + Pad() + std::string(charset.name) + " " +
                             std::string(colour.name));
        return font;
    }

    void FormProperty(int p) {
        Design& f = expected;
        switch (p) {
            case 0: f.clientWidth = Integer("ClientWidth", 0); break;
            case 1: f.clientHeight = Integer("ClientHeight", 0); break;
            case 2: f.bounds.width = Integer("Width", 0); break;
            case 3: f.bounds.height = Integer("Height", 0); break;
            case 4: f.text = String("Caption"); break;
            case 5: f.position = Choice("Position", kPositionNames); break;
            case 6: f.bounds.left = Integer("Left", kMinPlace); break;
            case 7: f.bounds.top = Integer("Top", kMinPlace); break;
            case 8: f.colour = Choice("Color", kColourNames); break;
            case 9: f.font = WholeFont(); break;
            case 10: f.pixelsPerInch = Integer("PixelsPerInch", 1); break;
            case 11: f.textHeight = Integer("TextHeight", 1); break;
            default: f.onShow = Handler("OnShow"); break;
        }
    }

    void WriteControl(int tabOrder) {
        const ControlClass& type =
            kControlClasses[in_.ConsumeIntegralInRange<size_t>(0, std::size(kControlClasses) - 1)];
        Design c;
        c.kind = type.kind;
        c.className = type.name;
        c.name = Name("C") + std::to_string(expected.controls.size());
        c.line = static_cast<int>(Header(c.name, c.className));
        // Every control's, 0 to 7: TabOrder always, Width and Height together; then its own
        // kind's, from 8 on.
        std::vector<int> order = {0};
        for (int p = 1; p < 8; ++p) {
            if (p != 4 && in_.ConsumeBool()) order.push_back(p);
            if (p == 3 && order.back() == 3) order.push_back(4);
        }
        for (const Own own : type.own) {
            if (own != Own::None && in_.ConsumeBool()) order.push_back(8 + static_cast<int>(own));
        }
        c.sized = std::find(order.begin(), order.end(), 3) != order.end();
        Shuffle(order);
        for (int p : order) {
            switch (p) {
                case 0:
                    c.tabOrder = tabOrder;
                    Property("TabOrder", std::to_string(tabOrder), 0, true);
                    break;
                case 1: c.bounds.left = Integer("Left", kMinPlace); break;
                case 2: c.bounds.top = Integer("Top", kMinPlace); break;
                case 3: c.bounds.width = Integer("Width", 0); break;
                case 4: c.bounds.height = Integer("Height", 0); break;
                case 5: c.anchors = Sides(); break;
                case 6: c.font = WholeFont(); break;
                case 7: c.visible = Choice("Visible", kBooleanNames); break;
                default: OwnProperty(c, static_cast<Own>(p - 8)); break;
            }
        }
        blocks.back().close = Push("}");
        open_ = 0;  // back in the form
        Filler();
        expected.controls.push_back(c);
    }

    void OwnProperty(Design& c, Own own) {
        switch (own) {
            case Own::None: break;
            case Own::Caption: c.text = String("Caption"); break;
            case Own::Text: c.text = String("Text"); break;
            case Own::OnClick: c.onClick = Handler("OnClick"); break;
            case Own::ReadOnly: c.readOnly = Choice("ReadOnly", kBooleanNames); break;
            case Own::WordWrap: c.wordWrap = Choice("WordWrap", kBooleanNames); break;
            case Own::ScrollBars: c.scrollBars = Choice("ScrollBars", kScrollBarNames); break;
        }
    }

    Anchors Sides() {
        Anchors anchors{false, false, false, false};
        std::vector<size_t> sides;
        for (size_t s = 0; s < std::size(kSideNames); ++s) {
            if (in_.ConsumeBool()) sides.push_back(s);
        }
        Shuffle(sides);
        std::string value;
        for (size_t s : sides) {
            value +=
                std::string(value.empty() ? "" : " ") + Pad() + std::string(kSideNames[s].name);
            anchors.*kSideNames[s].value = true;
        }
        Property("Anchors", value);
        return anchors;
    }
};

std::string Show(const std::string& text) { return "\n---\n" + text + "\n---"; }

void CheckFont(const Font& got, const Font& want, const std::string& text) {
    FUZZ_CHECK(got.name == want.name && got.height == want.height, Show(text));
    FUZZ_CHECK(got.charset == want.charset && got.colour == want.colour, Show(text));
}

void CheckReadBack(const Design& got, const Design& want, const std::string& text) {
    const std::string at = Show(text);
    FUZZ_CHECK(got.name == want.name && got.className == want.className, at);
    FUZZ_CHECK(got.line == want.line && got.text == want.text, at);
    FUZZ_CHECK(got.position == want.position && got.sized == want.sized, at);
    FUZZ_CHECK(got.bounds.left == want.bounds.left && got.bounds.top == want.bounds.top, at);
    FUZZ_CHECK(got.bounds.width == want.bounds.width && got.bounds.height == want.bounds.height,
               at);
    FUZZ_CHECK(got.clientWidth == want.clientWidth && got.clientHeight == want.clientHeight, at);
    FUZZ_CHECK(got.colour == want.colour, at);
    FUZZ_CHECK(got.font.has_value() == want.font.has_value(), at);
    if (want.font) CheckFont(*got.font, *want.font, text);
    FUZZ_CHECK(got.pixelsPerInch == want.pixelsPerInch && got.textHeight == want.textHeight, at);
    FUZZ_CHECK(got.onShow.name == want.onShow.name && got.onShow.line == want.onShow.line, at);
    FUZZ_CHECK(got.controls.size() == want.controls.size(), at);
    for (size_t i = 0; i < want.controls.size(); ++i) {
        const Design& g = got.controls[i];
        const Design& w = want.controls[i];
        const std::string here = at + "\ncontrol " + w.name;
        FUZZ_CHECK(g.name == w.name && g.className == w.className && g.kind == w.kind, here);
        FUZZ_CHECK(g.line == w.line && g.tabOrder == w.tabOrder && g.visible == w.visible, here);
        FUZZ_CHECK(g.sized == w.sized, here);
        FUZZ_CHECK(g.bounds.left == w.bounds.left && g.bounds.top == w.bounds.top, here);
        FUZZ_CHECK(g.bounds.width == w.bounds.width && g.bounds.height == w.bounds.height, here);
        FUZZ_CHECK(g.anchors.left == w.anchors.left && g.anchors.top == w.anchors.top, here);
        FUZZ_CHECK(g.anchors.right == w.anchors.right && g.anchors.bottom == w.anchors.bottom,
                   here);
        FUZZ_CHECK(g.font.has_value() == w.font.has_value(), here);
        if (w.font) CheckFont(*g.font, *w.font, text);
        FUZZ_CHECK(g.text == w.text, here);
        FUZZ_CHECK(g.onClick.name == w.onClick.name && g.onClick.line == w.onClick.line, here);
        FUZZ_CHECK(g.readOnly == w.readOnly && g.wordWrap == w.wordWrap, here);
        FUZZ_CHECK(g.scrollBars == w.scrollBars, here);
    }
}

// Puts one fault into the written lines; returns the line (1-based) the reader must name,
// or 0 when the description offers no place for the fault chosen.
size_t PutFault(Writer& w, FuzzedDataProvider& in) {
    auto& lines = w.lines;
    const auto pick = [&](size_t n) { return in.ConsumeIntegralInRange<size_t>(0, n - 1); };
    const auto insert = [&](size_t index, const std::string& line) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), line);
        return index + 1;
    };
    // A place in a block's own body, before one of its lines after the header up to its
    // closing line; for the form, not inside a control's block.
    const Block& block = w.blocks[pick(w.blocks.size())];
    std::vector<size_t> places;
    for (size_t i = block.header + 1; i <= block.close; ++i) {
        const bool nested = &block == &w.blocks[0] &&
                            std::any_of(w.blocks.begin() + 1, w.blocks.end(), [&](const Block& c) {
                                return c.header < i && i <= c.close;
                            });
        if (!nested) places.push_back(i);
    }
    const size_t inside = places[pick(places.size())];
    const Written& property = w.properties[pick(w.properties.size())];
    const Block& owner = w.blocks[property.block];
    const size_t value = lines[property.index].find('=') + 1;
    switch (in.ConsumeIntegralInRange(0, 17)) {
        case 0:  // out of range
            if (!property.integer) return 0;
            lines[property.index] =
                lines[property.index].substr(0, value) +
                (in.ConsumeBool()
                     ? std::to_string(property.minimum - 1 - static_cast<int>(pick(3)))
                     : std::to_string(kMaxExtent + 1 +
                                      std::uint64_t{in.ConsumeIntegral<std::uint32_t>()}));
            return property.index + 1;
        case 1:  // a value of the wrong kind
            lines[property.index] =
                lines[property.index].substr(0, value) + (property.integer ? "x1" : "1x");
            return property.index + 1;
        case 2:  // one value too many
            if (property.name == "Anchors") return 0;
            lines[property.index] += " 1";
            return property.index + 1;
        case 3: return insert(inside, "Unknown = 1");
        case 4: return insert(property.index + 1, lines[property.index]);  // given twice
        case 5: return insert(inside, in.ConsumeBool() ? "Left 1" : "{");
        case 6:  // a control inside a control
            if (block.header == w.blocks[0].header) return 0;
            return insert(inside, "Inner: TEdit {");
        case 7:  // a class no control has
            if (block.header == w.blocks[0].header) return 0;
            lines[block.header] = lines[block.header].replace(
                lines[block.header].find(block.className), block.className.size(), "TLabel");
            return block.header + 1;
        case 8:  // a name used twice
            if (w.blocks.size() < 2 || block.header == w.blocks[0].header) return 0;
            return insert(block.header, w.expected.name + ": TEdit {");
        case 9:  // a taken tab order: the later control takes an earlier one's
            if (w.blocks.size() < 3) return 0;
            for (const Written& p : w.properties) {
                if (p.name != "TabOrder" || p.block != w.blocks.size() - 1) continue;
                lines[p.index] =
                    "TabOrder = " +
                    std::to_string(w.expected.controls[pick(w.blocks.size() - 2)].tabOrder);
                return p.index + 1;
            }
            return 0;
        case 10:  // a property the block must give, taken out
            if (property.name != "Width" && property.name != "Height" &&
                property.name != (property.block == 0 ? "ClientWidth" : "TabOrder") &&
                property.name != (property.block == 0 ? "ClientHeight" : "TabOrder")) {
                return 0;
            }
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(property.index));
            return owner.header + 1;
        case 11: lines.push_back("G: TForm2 {"); return lines.size();
        case 12:  // a block left open: the form's closing line taken out
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(w.blocks[0].close));
            return 0x7FFFFFFF;  // the last line, known once the text is joined
        case 13:                // a string left open
            if (property.name != "Caption" && property.name != "Text") return 0;
            lines[property.index] = lines[property.index].substr(0, value) + " \"open";
            return property.index + 1;
        case 15:  // a side named twice
            if (property.name != "Anchors") return 0;
            lines[property.index] += " Top Top";
            return property.index + 1;
        case 14:  // a choice no enumeration has
            if (property.name != "Color" && property.name != "Position" &&
                property.name != "ScrollBars" && property.name != "Visible")
                return 0;
            lines[property.index] = lines[property.index].substr(0, value) + " Maybe";
            return property.index + 1;
        case 16: {  // a property that another kind of control has, and this one lacks
            if (block.header == w.blocks[0].header) return 0;
            const Design& control = w.expected.controls[&block - &w.blocks[1]];
            std::vector<Own> foreign;
            for (const ControlClass& other : kControlClasses) {
                for (const Own own : other.own) {
                    if (own != Own::None && !Takes(ClassOf(control.kind), own) &&
                        std::find(foreign.begin(), foreign.end(), own) == foreign.end())
                        foreign.push_back(own);
                }
            }
            if (foreign.empty()) return 0;
            return insert(inside, OwnLine(foreign[pick(foreign.size())]));
        }
        default:  // a property the class lacks
            if (block.header == w.blocks[0].header) return insert(inside, "Anchors = Left");
            return insert(inside, "OnShow = X");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0 || data[0] < 0xFE) {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        try {
            ParseForm(text);
        } catch (const vcl::EFormDescriptionError& e) {
            FUZZ_CHECK(e.Line() >= 1 && e.Line() <= lines, e.what());
            FUZZ_CHECK(std::string(e.what()).starts_with("line " + std::to_string(e.Line()) + ": "),
                       e.what());
        }
        return 0;
    }
    FuzzedDataProvider in(data + 1, size - 1);
    Writer writer(in);
    writer.WriteForm();
    const bool fault = data[0] == 0xFF;
    size_t faultLine = fault ? PutFault(writer, in) : 0;
    if (fault && faultLine == 0) return 0;
    const std::string text = writer.Text(in.ConsumeBool());
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (faultLine == 0x7FFFFFFF) faultLine = lines;
    try {
        const Design form = ParseForm(text);
        FUZZ_CHECK(!fault, "a fault at line " + std::to_string(faultLine) + " passed" + Show(text));
        CheckReadBack(form, writer.expected, text);
    } catch (const vcl::EFormDescriptionError& e) {
        FUZZ_CHECK(fault, std::string(e.what()) + Show(text));
        FUZZ_CHECK(static_cast<size_t>(e.Line()) == faultLine,
                   "expected line " + std::to_string(faultLine) + ", got " + e.what() + Show(text));
    }
    return 0;
}
