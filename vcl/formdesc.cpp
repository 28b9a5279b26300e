#include "vcl/formdesc.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "vcl/unicode.h"

namespace vcl::formdesc {
namespace {

constexpr int kAnyInteger = std::numeric_limits<int>::min();

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

template <class Enum>
struct Choice {
    const char* name;
    Enum value;
};
constexpr Choice<Colour> kColours[] = {{"ButtonFace", Colour::ButtonFace},
                                       {"Window", Colour::Window},
                                       {"WindowText", Colour::WindowText}};
constexpr Choice<Charset> kCharsets[] = {{"Default", Charset::Default}, {"Ansi", Charset::Ansi}};
constexpr Choice<ScrollBars> kScrollBars[] = {{"None", ScrollBars::None},
                                              {"Vertical", ScrollBars::Vertical}};
constexpr Choice<Placement> kPlacements[] = {{"Designed", Placement::Designed},
                                             {"SystemDefault", Placement::SystemDefault}};

class Reader;

// Where a property's value goes: the form, or the control being read.
struct Target {
    FormDesign& form;
    ControlDesign* control;
    unsigned* fontGiven;  // which of the control's font properties were written

    // The font a font property sets: the form's, or the control's own, which starts from
    // the form's once the whole form is read.
    Font& FontFor(unsigned property) {
        if (!control) return form.font;
        *fontGiven |= property;
        return control->font ? *control->font : control->font.emplace();
    }
};

// The classes that take a property.
enum : unsigned { kForm = 1, kButton = 2, kEdit = 4, kMemo = 8, kControl = 14 };
// The font properties, as bits of Target::fontGiven.
enum : unsigned { kFontName = 1, kFontHeight = 2, kFontCharset = 4, kFontColor = 8 };

struct Property {
    const char* name;
    unsigned classes;
    void (*read)(Reader&, Target&);
};

// Reads the text token by token straight into the design. The value readers (Integer to
// AnchorSet) are what the property table calls; each error names the property and its line.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {
        // A byte-order mark is not part of the description.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    FormDesign ReadForm();

    int Integer(int minimum) {
        const Token value = Take(Kind::Integer, "a number");
        if (value.number < minimum) {
            Fail(propertyLine_, where_ + " must be at least " + std::to_string(minimum));
        }
        return static_cast<int>(value.number);
    }

    std::u16string String(bool mayBeEmpty = true) {
        const Token value = Take(Kind::String, "a string");
        if (!mayBeEmpty && value.text.empty()) Fail(propertyLine_, where_ + " is empty");
        return Utf8ToUtf16(value.text);
    }

    bool Boolean() {
        const Token value = Take(Kind::Name, "true or false");
        if (value.text != "true" && value.text != "false") {
            Fail(propertyLine_, where_ + " must be true or false, not " + value.text);
        }
        return value.text == "true";
    }

    // An event: the name of a handler of the form class, bound when the form is built.
    std::string Handler() { return Take(Kind::Name, "a handler name").text; }

    template <class Enum, size_t N>
    Enum Pick(const Choice<Enum> (&choices)[N]) {
        const Token value = Take(Kind::Name, "a name");
        std::string allowed;
        for (const auto& choice : choices) {
            if (value.text == choice.name) return choice.value;
            allowed += allowed.empty() ? choice.name : std::string(", ") + choice.name;
        }
        Fail(propertyLine_, where_ + " cannot be " + value.text + " (one of: " + allowed + ")");
    }

    Anchors AnchorSet() {
        const int line = propertyLine_;
        if (!IsSymbol('[')) Fail(line, where_ + " must be a set such as [Left Top]");
        Next();
        Anchors anchors{false, false, false, false};
        while (!IsSymbol(']')) {
            const std::string side = Name("expected a side or ']' in " + where_);
            bool* flag = side == "Left"     ? &anchors.left
                         : side == "Top"    ? &anchors.top
                         : side == "Right"  ? &anchors.right
                         : side == "Bottom" ? &anchors.bottom
                                            : nullptr;
            if (!flag) Fail(line, where_ + " has no side " + side + " (Left, Top, Right, Bottom)");
            if (*flag) Fail(line, where_ + " names " + side + " twice");
            *flag = true;
        }
        Next();
        return anchors;
    }

    [[noreturn]] static void Fail(int line, const std::string& what) {
        throw EFormDescriptionError(Utf8ToUtf16("line " + std::to_string(line) + ": " + what));
    }

private:
    enum class Kind { Name, String, Integer, Symbol, End };
    struct Token {
        std::string text;  // a name, a symbol, or the contents of a string
        std::int64_t number = 0;
    };

    void ReadComponent(FormDesign& form, ControlDesign* control, int line);

    // The current token as the value of the property being read, and moves past it.
    Token Take(Kind kind, const char* what) {
        if (kind_ == Kind::End || (kind_ == Kind::Symbol && token_.text != "[")) {
            Fail(line_, "expected a value for " + where_ + ", found " + Describe());
        }
        if (kind_ != kind) Fail(propertyLine_, where_ + " must be " + what);
        Token value = std::move(token_);
        Next();
        return value;
    }

    bool IsSymbol(char c) const { return kind_ == Kind::Symbol && token_.text[0] == c; }
    void Expect(char c, const std::string& what) {
        if (!IsSymbol(c)) Fail(line_, what + ", found " + Describe());
        Next();
    }
    std::string Name(const std::string& what) {
        if (kind_ != Kind::Name) Fail(line_, what + ", found " + Describe());
        std::string name = token_.text;
        Next();
        return name;
    }

    std::string Describe() const {
        switch (kind_) {
            case Kind::String: return "a string";
            case Kind::Integer: return "the number " + std::to_string(token_.number);
            case Kind::End: return "the end of the text";
            default: return "'" + token_.text + "'";
        }
    }

    // Moves to the next token.
    void Next() {
        for (; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c == '#') {
                while (pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
        }
        token_ = Token();
        if (pos_ >= text_.size()) {
            kind_ = Kind::End;
            return;
        }
        const char c = text_[pos_];
        const size_t start = pos_;
        if (IsNameStart(c)) {
            kind_ = Kind::Name;
            while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
            token_.text = std::string(text_.substr(start, pos_ - start));
        } else if (IsDigit(c) ||
                   (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
            kind_ = Kind::Integer;
            if (c == '-') ++pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_])) {
                token_.number = token_.number * 10 + (text_[pos_++] - '0');
                if (token_.number > std::numeric_limits<std::int32_t>::max()) {
                    Fail(line_, "number out of range");
                }
            }
            if (pos_ < text_.size() && IsNameChar(text_[pos_])) {
                Fail(line_,
                     "unexpected character '" + std::string(1, text_[pos_]) + "' after a number");
            }
            if (c == '-') token_.number = -token_.number;
        } else if (c == '"') {
            kind_ = Kind::String;
            ReadString();
        } else if (std::string_view(":={}[]").find(c) != std::string_view::npos) {
            kind_ = Kind::Symbol;
            token_.text = std::string(1, c);
            ++pos_;
        } else {
            const auto code = static_cast<unsigned char>(c);
            Fail(line_, "unexpected character " + (code > 0x20 && code < 0x7F
                                                       ? "'" + std::string(1, c) + "'"
                                                       : "byte " + std::to_string(code)));
        }
    }

    void ReadString() {
        for (++pos_;; ++pos_) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                Fail(line_, "string not closed on its line");
            }
            const char c = text_[pos_];
            if (c == '"') break;
            if (c != '\\') {
                token_.text += c;
                continue;
            }
            const char e = ++pos_ < text_.size() ? text_[pos_] : '\n';
            if (e == '\n') Fail(line_, "string not closed on its line");
            const size_t at = std::string_view("\"\\nrt").find(e);
            if (at == std::string_view::npos) {
                Fail(line_, "unknown escape '\\" + std::string(1, e) + "' in a string");
            }
            token_.text += "\"\\\n\r\t"[at];
        }
        ++pos_;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    Kind kind_ = Kind::End;
    Token token_;
    std::string where_;  // the property being read, e.g. "Memo1.Width"
    int propertyLine_ = 0;
    std::vector<unsigned> fontGiven_;
};

// Every property a description may give, and the classes that take it. A class's own
// properties apply to the form (kForm) or to its controls.
const Property kProperties[] = {
    {"Caption", kForm, [](Reader& r, Target& t) { t.form.caption = r.String(); }},
    {"Position", kForm, [](Reader& r, Target& t) { t.form.placement = r.Pick(kPlacements); }},
    {"Left", kForm, [](Reader& r, Target& t) { t.form.left = r.Integer(kAnyInteger); }},
    {"Top", kForm, [](Reader& r, Target& t) { t.form.top = r.Integer(kAnyInteger); }},
    {"Width", kForm, [](Reader& r, Target& t) { t.form.width = r.Integer(0); }},
    {"Height", kForm, [](Reader& r, Target& t) { t.form.height = r.Integer(0); }},
    {"ClientWidth", kForm, [](Reader& r, Target& t) { t.form.clientWidth = r.Integer(0); }},
    {"ClientHeight", kForm, [](Reader& r, Target& t) { t.form.clientHeight = r.Integer(0); }},
    {"Color", kForm, [](Reader& r, Target& t) { t.form.colour = r.Pick(kColours); }},
    {"PixelsPerInch", kForm, [](Reader& r, Target& t) { t.form.pixelsPerInch = r.Integer(1); }},
    {"TextHeight", kForm, [](Reader& r, Target& t) { t.form.textHeight = r.Integer(1); }},
    {"OnShow", kForm, [](Reader& r, Target& t) { t.form.onShow = r.Handler(); }},

    {"FontName", kForm | kControl,
     [](Reader& r, Target& t) { t.FontFor(kFontName).name = r.String(false); }},
    {"FontHeight", kForm | kControl,
     [](Reader& r, Target& t) { t.FontFor(kFontHeight).height = r.Integer(1); }},
    {"FontCharset", kForm | kControl,
     [](Reader& r, Target& t) { t.FontFor(kFontCharset).charset = r.Pick(kCharsets); }},
    {"FontColor", kForm | kControl,
     [](Reader& r, Target& t) { t.FontFor(kFontColor).colour = r.Pick(kColours); }},

    {"Left", kControl,
     [](Reader& r, Target& t) { t.control->bounds.left = r.Integer(kAnyInteger); }},
    {"Top", kControl, [](Reader& r, Target& t) { t.control->bounds.top = r.Integer(kAnyInteger); }},
    {"Width", kControl, [](Reader& r, Target& t) { t.control->bounds.width = r.Integer(0); }},
    {"Height", kControl, [](Reader& r, Target& t) { t.control->bounds.height = r.Integer(0); }},
    {"Anchors", kControl, [](Reader& r, Target& t) { t.control->anchors = r.AnchorSet(); }},
    {"TabOrder", kControl, [](Reader& r, Target& t) { t.control->tabOrder = r.Integer(0); }},
    {"TabStop", kControl, [](Reader& r, Target& t) { t.control->tabStop = r.Boolean(); }},
    {"Visible", kControl, [](Reader& r, Target& t) { t.control->visible = r.Boolean(); }},

    {"Caption", kButton, [](Reader& r, Target& t) { t.control->caption = r.String(); }},
    {"ModalResult", kButton, [](Reader& r, Target& t) { t.control->modalResult = r.Integer(0); }},
    {"OnClick", kButton, [](Reader& r, Target& t) { t.control->onClick = r.Handler(); }},
    {"Text", kEdit, [](Reader& r, Target& t) { t.control->text = r.String(); }},
    {"ReadOnly", kMemo, [](Reader& r, Target& t) { t.control->readOnly = r.Boolean(); }},
    {"WantReturns", kMemo, [](Reader& r, Target& t) { t.control->wantReturns = r.Boolean(); }},
    {"WordWrap", kMemo, [](Reader& r, Target& t) { t.control->wordWrap = r.Boolean(); }},
    {"ScrollBars", kMemo,
     [](Reader& r, Target& t) { t.control->scrollBars = r.Pick(kScrollBars); }},
};

// The control classes a form may hold.
constexpr struct {
    const char* name;
    ControlKind kind;
    unsigned bit;
} kControlClasses[] = {{"TButton", ControlKind::Button, kButton},
                       {"TEdit", ControlKind::Edit, kEdit},
                       {"TMemo", ControlKind::Memo, kMemo}};

FormDesign Reader::ReadForm() {
    Next();
    if (kind_ == Kind::End) Fail(line_, "the description is empty");
    FormDesign form;
    const int line = line_;
    form.name = Name("expected the form's name");
    Expect(':', "expected ':' after the component name");
    form.className = Name("expected a class name");
    ReadComponent(form, nullptr, line);
    if (kind_ != Kind::End) Fail(line_, "expected the end of the text after the form");

    if (!(form.width || form.clientWidth) || !(form.height || form.clientHeight)) {
        Fail(line, form.name + ": the form needs Width or ClientWidth, and Height or ClientHeight");
    }
    // A control's own font changes only what it names; the rest is the form's.
    for (size_t i = 0; i < form.controls.size(); ++i) {
        if (!form.controls[i].font) continue;
        Font& own = *form.controls[i].font;
        const unsigned given = fontGiven_[i];
        if (!(given & kFontName)) own.name = form.font.name;
        if (!(given & kFontHeight)) own.height = form.font.height;
        if (!(given & kFontCharset)) own.charset = form.font.charset;
        if (!(given & kFontColor)) own.colour = form.font.colour;
    }
    return form;
}

// The block of the form (control == nullptr) or of one of its controls, from its "{".
void Reader::ReadComponent(FormDesign& form, ControlDesign* control, int line) {
    const std::string& owner = control ? control->name : form.name;
    const std::string& className = control ? control->className : form.className;
    unsigned classBit = kForm;
    for (const auto& c : kControlClasses) {
        if (control && className == c.name) {
            control->kind = c.kind;
            classBit = c.bit;
        }
    }
    if (control && classBit == kForm) Fail(line, owner + ": unknown control class " + className);
    Expect('{', "expected '{' to open the block of " + owner);
    Target target{form, control, control ? &fontGiven_.back() : nullptr};
    std::set<std::string> seen;
    while (!IsSymbol('}')) {
        if (kind_ == Kind::End) {
            Fail(line_,
                 "the block of " + owner + " (line " + std::to_string(line) + ") is not closed");
        }
        const int at = line_;
        std::string name = Name("expected a property or component name");
        if (IsSymbol('=')) {
            Next();
            if (!seen.insert(name).second) {
                Fail(at, owner + ": property " + name + " is given twice");
            }
            where_ = owner + "." + name;
            const auto found = std::find_if(
                std::begin(kProperties), std::end(kProperties),
                [&](const auto& p) { return name == p.name && (p.classes & classBit); });
            if (found == std::end(kProperties)) {
                Fail(at,
                     owner + ": " + (control ? className : "a form") + " has no property " + name);
            }
            propertyLine_ = at;  // a property's errors name the line it starts on
            found->read(*this, target);
            continue;
        }
        Expect(':', "expected '=' or ':' after '" + name + "'");
        if (control) Fail(at, owner + ": a " + className + " cannot hold controls");
        ControlDesign child;
        child.name = std::move(name);
        child.className = Name("expected a class name");
        child.line = at;
        if (child.name == form.name ||
            std::any_of(form.controls.begin(), form.controls.end(),
                        [&](const auto& c) { return c.name == child.name; })) {
            Fail(at, "the name " + child.name + " is used twice");
        }
        fontGiven_.push_back(0);
        ReadComponent(form, &child, at);
        for (const auto& other : form.controls) {
            if (child.tabOrder >= 0 && other.tabOrder == child.tabOrder) {
                Fail(at, child.name + ": tab order " + std::to_string(child.tabOrder) +
                             " is already taken");
            }
        }
        form.controls.push_back(std::move(child));
    }
    Next();
}

}  // namespace

FormDesign LoadForm(std::string_view utf8) { return Reader(utf8).ReadForm(); }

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
