#include "vcl/formdesc.h"

#include <algorithm>
#include <limits>
#include <set>

#include "vcl/sysutils.h"
#include "vcl/unicode.h"

namespace vcl::formdesc {
namespace {

[[noreturn]] void Fail(int line, const std::string& what) {
    throw EFormDescriptionError(Utf8ToUtf16("line " + std::to_string(line) + ": " + what));
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Token {
    enum class Kind { Name, String, Integer, Symbol, End };
    Kind kind = Kind::End;
    std::string text;  // Name, Symbol, and the source of an Integer
    std::u16string string;
    std::int64_t integer = 0;
    int line = 1;
};

std::string Describe(const Token& token) {
    switch (token.kind) {
        case Token::Kind::Name: return "'" + token.text + "'";
        case Token::Kind::String: return "a string";
        case Token::Kind::Integer: return "the number " + token.text;
        case Token::Kind::Symbol: return "'" + token.text + "'";
        case Token::Kind::End: return "the end of the text";
    }
    return "?";
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {
        // A byte-order mark is not part of the description.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    Token Next() {
        SkipBlanks();
        Token token;
        token.line = line_;
        if (pos_ >= text_.size()) return token;
        const char c = text_[pos_];
        if (IsNameStart(c)) {
            token.kind = Token::Kind::Name;
            const size_t start = pos_;
            while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
            token.text = std::string(text_.substr(start, pos_ - start));
        } else if (IsDigit(c) ||
                   (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
            token.kind = Token::Kind::Integer;
            ReadInteger(token);
        } else if (c == '"') {
            token.kind = Token::Kind::String;
            ReadString(token);
        } else if (c == ':' || c == '=' || c == '{' || c == '}' || c == '[' || c == ']') {
            token.kind = Token::Kind::Symbol;
            token.text = std::string(1, c);
            ++pos_;
        } else {
            const auto code = static_cast<unsigned char>(c);
            const std::string shown = code >= 0x21 && code < 0x7F ? "'" + std::string(1, c) + "'"
                                                                  : "byte " + std::to_string(code);
            Fail(line_, "unexpected character " + shown);
        }
        return token;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    void ReadInteger(Token& token) {
        const size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        std::int64_t magnitude = 0;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            magnitude = magnitude * 10 + (text_[pos_] - '0');
            if (magnitude > std::numeric_limits<std::int32_t>::max()) {
                Fail(line_, "number out of range");
            }
            ++pos_;
        }
        if (pos_ < text_.size() && IsNameChar(text_[pos_])) {
            Fail(line_,
                 "unexpected character '" + std::string(1, text_[pos_]) + "' after a number");
        }
        token.text = std::string(text_.substr(start, pos_ - start));
        token.integer = text_[start] == '-' ? -magnitude : magnitude;
    }

    void ReadString(Token& token) {
        const int startLine = line_;
        ++pos_;  // the opening quote
        std::string utf8;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                Fail(startLine, "string not closed on its line");
            }
            const char c = text_[pos_++];
            if (c == '"') break;
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (pos_ >= text_.size()) Fail(startLine, "string not closed on its line");
            const char e = text_[pos_++];
            switch (e) {
                case '"': utf8 += '"'; break;
                case '\\': utf8 += '\\'; break;
                case 'n': utf8 += '\n'; break;
                case 'r': utf8 += '\r'; break;
                case 't': utf8 += '\t'; break;
                case 'u': utf8 += ReadCodePoint(); break;
                default: Fail(line_, "unknown escape '\\" + std::string(1, e) + "' in a string");
            }
        }
        token.string = Utf8ToUtf16(utf8);
    }

    // \u{hex}: one Unicode scalar value, returned as UTF-8.
    std::string ReadCodePoint() {
        if (pos_ >= text_.size() || text_[pos_] != '{') Fail(line_, "'\\u' needs {hex digits}");
        ++pos_;
        std::uint32_t cp = 0;
        int digits = 0;
        while (pos_ < text_.size() && text_[pos_] != '}') {
            const int d = detail::HexDigitValue(text_[pos_]);
            if (d < 0 || ++digits > 6) Fail(line_, "bad code point in '\\u{...}'");
            cp = cp * 16 + static_cast<std::uint32_t>(d);
            ++pos_;
        }
        if (pos_ >= text_.size() || digits == 0 || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            Fail(line_, "bad code point in '\\u{...}'");
        }
        ++pos_;
        std::u16string one;
        if (cp < 0x10000) {
            one += static_cast<char16_t>(cp);
        } else {
            one += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            one += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        return Utf16ToUtf8(one);
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

    Component ParseFile() {
        if (current_.kind == Token::Kind::End) Fail(current_.line, "the description is empty");
        Component root = ParseComponent();
        if (current_.kind != Token::Kind::End) {
            Fail(current_.line,
                 "expected the end of the text after the form, found " + Describe(current_));
        }
        return root;
    }

private:
    void Advance() { current_ = lexer_.Next(); }

    bool IsSymbol(char c) const {
        return current_.kind == Token::Kind::Symbol && current_.text[0] == c;
    }

    void Expect(char c, const std::string& context) {
        if (!IsSymbol(c)) {
            Fail(current_.line,
                 std::string("expected '") + c + "' " + context + ", found " + Describe(current_));
        }
        Advance();
    }

    std::string ExpectName(const char* what) {
        if (current_.kind != Token::Kind::Name) {
            Fail(current_.line, std::string("expected ") + what + ", found " + Describe(current_));
        }
        std::string name = current_.text;
        Advance();
        return name;
    }

    Component ParseComponent() {
        Component component;
        component.line = current_.line;
        component.name = ExpectName("a component name");
        Expect(':', "after the component name");
        return ParseRest(std::move(component));
    }

    // The class and the block of a component whose name and ":" have been read.
    Component ParseRest(Component component) {
        component.className = ExpectName("a class name");
        Expect('{', "to open the block of " + component.name);
        for (;;) {
            if (IsSymbol('}')) {
                Advance();
                return component;
            }
            if (current_.kind == Token::Kind::End) {
                Fail(current_.line, "the block of " + component.name + " (line " +
                                        std::to_string(component.line) + ") is not closed");
            }
            const int line = current_.line;
            std::string name = ExpectName("a property or component name");
            if (IsSymbol('=')) {
                Advance();
                component.properties.push_back({std::move(name), ParseValue(), line});
            } else if (IsSymbol(':')) {
                Advance();
                Component child;
                child.line = line;
                child.name = std::move(name);
                component.children.push_back(ParseRest(std::move(child)));
            } else {
                Fail(current_.line,
                     "expected '=' or ':' after '" + name + "', found " + Describe(current_));
            }
        }
    }

    Value ParseValue() {
        Value value;
        switch (current_.kind) {
            case Token::Kind::String:
                value.kind = Value::Kind::String;
                value.text = current_.string;
                Advance();
                return value;
            case Token::Kind::Integer:
                value.kind = Value::Kind::Integer;
                value.integer = current_.integer;
                Advance();
                return value;
            case Token::Kind::Name:
                value.kind = Value::Kind::Identifier;
                value.identifier = current_.text;
                Advance();
                return value;
            default: break;
        }
        if (!IsSymbol('[')) Fail(current_.line, "expected a value, found " + Describe(current_));
        Advance();
        value.kind = Value::Kind::Set;
        while (!IsSymbol(']')) {
            if (current_.kind != Token::Kind::Name) {
                Fail(current_.line, "expected a name or ']' in a set, found " + Describe(current_));
            }
            value.items.push_back(current_.text);
            Advance();
        }
        Advance();
        return value;
    }

    Lexer lexer_;
    Token current_;
};

// ---- Meaning ------------------------------------------------------------------------

template <class Enum>
struct Choice {
    const char* name;
    Enum value;
};

constexpr Choice<Colour> kColours[] = {{"ButtonFace", Colour::ButtonFace},
                                       {"ButtonText", Colour::ButtonText},
                                       {"Window", Colour::Window},
                                       {"WindowText", Colour::WindowText}};
constexpr Choice<Charset> kCharsets[] = {{"Default", Charset::Default}, {"Ansi", Charset::Ansi}};
constexpr Choice<ScrollBars> kScrollBars[] = {{"None", ScrollBars::None},
                                              {"Horizontal", ScrollBars::Horizontal},
                                              {"Vertical", ScrollBars::Vertical},
                                              {"Both", ScrollBars::Both}};
constexpr Choice<Placement> kPlacements[] = {{"Designed", Placement::Designed},
                                             {"SystemDefault", Placement::SystemDefault}};

// Reads the properties of one component, each at most once; whatever is left unread at
// the end is a property this class does not have.
class PropertyReader {
public:
    explicit PropertyReader(const Component& component) : component_(component) {
        std::set<std::string> seen;
        for (const auto& p : component.properties) {
            if (!seen.insert(p.name).second) {
                Fail(p.line, component.name + ": property " + p.name + " is given twice");
            }
        }
        used_.assign(component.properties.size(), false);
    }

    const Property* Take(std::string_view name) {
        for (size_t i = 0; i < component_.properties.size(); ++i) {
            if (component_.properties[i].name == name) {
                used_[i] = true;
                return &component_.properties[i];
            }
        }
        return nullptr;
    }

    void Integer(std::string_view name, int& out, int minimum) {
        if (const Property* p = Take(name)) {
            Require(*p, Value::Kind::Integer, "a number");
            if (p->value.integer < minimum) {
                Fail(p->line, Where(*p) + " must be at least " + std::to_string(minimum));
            }
            out = static_cast<int>(p->value.integer);
        }
    }
    void Integer(std::string_view name, std::optional<int>& out, int minimum) {
        if (component_.Find(name)) {
            int value = 0;
            Integer(name, value, minimum);
            out = value;
        }
    }

    void String(std::string_view name, std::u16string& out) {
        if (const Property* p = Take(name)) {
            Require(*p, Value::Kind::String, "a string");
            out = p->value.text;
        }
    }

    void Boolean(std::string_view name, bool& out) {
        if (const Property* p = Take(name)) {
            Require(*p, Value::Kind::Identifier, "true or false");
            if (p->value.identifier == "true") {
                out = true;
            } else if (p->value.identifier == "false") {
                out = false;
            } else {
                Fail(p->line, Where(*p) + " must be true or false, not " + p->value.identifier);
            }
        }
    }

    // An event: the name of a handler of the form class, bound when the form is built.
    void Handler(std::string_view name, std::string& out) {
        if (const Property* p = Take(name)) {
            Require(*p, Value::Kind::Identifier, "a handler name");
            out = p->value.identifier;
        }
    }

    template <class Enum, size_t N>
    void Pick(std::string_view name, const Choice<Enum> (&choices)[N], Enum& out) {
        const Property* p = Take(name);
        if (!p) return;
        Require(*p, Value::Kind::Identifier, "a name");
        for (const auto& choice : choices) {
            if (p->value.identifier == choice.name) {
                out = choice.value;
                return;
            }
        }
        std::string allowed;
        for (const auto& choice : choices) {
            if (!allowed.empty()) allowed += ", ";
            allowed += choice.name;
        }
        Fail(p->line,
             Where(*p) + " cannot be " + p->value.identifier + " (one of: " + allowed + ")");
    }

    void AnchorSet(std::string_view name, Anchors& out) {
        const Property* p = Take(name);
        if (!p) return;
        Require(*p, Value::Kind::Set, "a set such as [Left Top]");
        Anchors anchors{false, false, false, false};
        for (const auto& item : p->value.items) {
            bool* side = item == "Left"     ? &anchors.left
                         : item == "Top"    ? &anchors.top
                         : item == "Right"  ? &anchors.right
                         : item == "Bottom" ? &anchors.bottom
                                            : nullptr;
            if (!side) {
                Fail(p->line, Where(*p) + " has no side " + item + " (Left, Top, Right, Bottom)");
            }
            if (*side) Fail(p->line, Where(*p) + " names " + item + " twice");
            *side = true;
        }
        out = anchors;
    }

    // Any font property gives the component a font of its own, starting from base.
    std::optional<Font> OwnFont(const Font& base) {
        static constexpr const char* kNames[] = {"FontName", "FontHeight", "FontCharset",
                                                 "FontColor"};
        bool any = false;
        for (const char* n : kNames) any = any || component_.Find(n) != nullptr;
        if (!any) return std::nullopt;
        Font font = base;
        String("FontName", font.name);
        Integer("FontHeight", font.height, 1);
        Pick("FontCharset", kCharsets, font.charset);
        Pick("FontColor", kColours, font.colour);
        if (font.name.empty()) Fail(component_.line, component_.name + ": FontName is empty");
        return font;
    }

    void Finish(const std::string& what) const {
        for (size_t i = 0; i < used_.size(); ++i) {
            if (!used_[i]) {
                const Property& p = component_.properties[i];
                Fail(p.line, component_.name + ": " + what + " has no property " + p.name);
            }
        }
    }

private:
    std::string Where(const Property& p) const { return component_.name + "." + p.name; }

    void Require(const Property& p, Value::Kind kind, const char* what) const {
        if (p.value.kind != kind) Fail(p.line, Where(p) + " must be " + what);
    }

    const Component& component_;
    std::vector<bool> used_;
};

ControlDesign ReadControl(const Component& c, const Font& formFont) {
    ControlDesign control;
    control.name = c.name;
    control.className = c.className;
    control.line = c.line;
    if (c.className == "TButton") {
        control.kind = ControlKind::Button;
    } else if (c.className == "TEdit") {
        control.kind = ControlKind::Edit;
    } else if (c.className == "TMemo") {
        control.kind = ControlKind::Memo;
    } else {
        Fail(c.line, c.name + ": unknown control class " + c.className);
    }
    if (!c.children.empty()) {
        Fail(c.children.front().line, c.name + ": a " + c.className + " cannot hold controls");
    }

    PropertyReader reader(c);
    reader.Integer("Left", control.bounds.left, std::numeric_limits<int>::min());
    reader.Integer("Top", control.bounds.top, std::numeric_limits<int>::min());
    reader.Integer("Width", control.bounds.width, 0);
    reader.Integer("Height", control.bounds.height, 0);
    reader.AnchorSet("Anchors", control.anchors);
    reader.Integer("TabOrder", control.tabOrder, 0);
    reader.Boolean("TabStop", control.tabStop);
    reader.Boolean("Visible", control.visible);
    control.font = reader.OwnFont(formFont);

    switch (control.kind) {
        case ControlKind::Button:
            reader.String("Caption", control.caption);
            reader.Integer("ModalResult", control.modalResult, 0);
            reader.Handler("OnClick", control.onClick);
            break;
        case ControlKind::Edit:
            reader.String("Text", control.text);
            reader.Pick("Color", kColours, control.colour);
            break;
        case ControlKind::Memo:
            reader.Boolean("ReadOnly", control.readOnly);
            reader.Boolean("WantReturns", control.wantReturns);
            reader.Boolean("WordWrap", control.wordWrap);
            reader.Pick("ScrollBars", kScrollBars, control.scrollBars);
            reader.Pick("Color", kColours, control.colour);
            break;
    }
    reader.Finish(c.className);
    return control;
}

}  // namespace

const Property* Component::Find(std::string_view propertyName) const {
    for (const auto& p : properties) {
        if (p.name == propertyName) return &p;
    }
    return nullptr;
}

Component Parse(std::string_view utf8) { return Parser(utf8).ParseFile(); }

FormDesign ReadForm(const Component& c) {
    FormDesign form;
    form.name = c.name;
    form.className = c.className;

    PropertyReader reader(c);
    reader.String("Caption", form.caption);
    reader.Pick("Position", kPlacements, form.placement);
    reader.Integer("Left", form.left, std::numeric_limits<int>::min());
    reader.Integer("Top", form.top, std::numeric_limits<int>::min());
    reader.Integer("Width", form.width, 0);
    reader.Integer("Height", form.height, 0);
    reader.Integer("ClientWidth", form.clientWidth, 0);
    reader.Integer("ClientHeight", form.clientHeight, 0);
    reader.Pick("Color", kColours, form.colour);
    if (auto font = reader.OwnFont(form.font)) form.font = *font;
    reader.Integer("PixelsPerInch", form.pixelsPerInch, 1);
    reader.Integer("TextHeight", form.textHeight, 1);
    reader.Handler("OnShow", form.onShow);
    reader.Finish("a form");

    if (!(form.width || form.clientWidth) || !(form.height || form.clientHeight)) {
        Fail(c.line, c.name + ": the form needs Width or ClientWidth, and Height or ClientHeight");
    }

    std::set<std::string> names{c.name};
    std::set<int> tabOrders;
    for (const auto& child : c.children) {
        if (!names.insert(child.name).second) {
            Fail(child.line, "the name " + child.name + " is used twice");
        }
        ControlDesign control = ReadControl(child, form.font);
        if (control.tabOrder >= 0 && !tabOrders.insert(control.tabOrder).second) {
            Fail(child.line, child.name + ": tab order " + std::to_string(control.tabOrder) +
                                 " is already taken");
        }
        form.controls.push_back(std::move(control));
    }
    return form;
}

FormDesign LoadForm(std::string_view utf8) { return ReadForm(Parse(utf8)); }

std::vector<size_t> TabSequence(const FormDesign& form) {
    std::vector<size_t> order(form.controls.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](size_t i) {
        const int t = form.controls[i].tabOrder;
        return t < 0 ? std::numeric_limits<int>::max() : t;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key(a) < key(b); });
    return order;
}

}  // namespace vcl::formdesc
