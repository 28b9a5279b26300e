/*
 * Reads the text of a form description into a FormDesign and throws EFormDescriptionError at the
 * first fault. LoadForm walks the lines and follows the nesting with depth; for a property it
 * wraps the text after the "=" in a Value and passes it to Apply with the table for the open
 * block. The row that fits takes its words from the Value and writes the design. Beside this,
 * given maps the properties of the open blocks to their lines, and CheckBlock uses it when a block
 * closes to find what is lacking and to point at a taken tab order.
 */
#include "vcl/formdesc.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>

#include "vcl/unicode.h"

namespace vcl {

// The text in what has to be UTF-8, since the whole message is converted from it.
EFormDescriptionError::EFormDescriptionError(int line, const std::string& what)
    : Exception(Utf8ToUtf16("line " + std::to_string(line) + ": " + what)), line_(line) {}

namespace formdesc {
namespace {

using std::string_view;
// The names of an enumeration's values, in its order.
using Names = std::initializer_list<string_view>;
// Pick casts a word's place in its list to the target type, so these lists must keep the order of
// the enumerators, and "false" must come before "true".
const Names kBooleans = {"false", "true"};
const Names kColours = {"ButtonFace", "Window", "WindowText"};
const Names kPositions = {"Designed", "SystemDefault"};
const Names kScrollBars = {"None", "Vertical"};

[[noreturn]] void Fail(int line, const std::string& w) { throw EFormDescriptionError(line, w); }

string_view Strip(string_view text) {
    const size_t first = std::min(text.find_first_not_of(" \t\r"), text.size());
    // In a blank text nothing is found, so npos + 1 wraps to 0 and first is the size; substr then
    // yields an empty view. The result points into the caller's text and copies nothing.
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

bool IsName(string_view text) {
    constexpr string_view kChars =
        "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // A name such as "2nd" fails here because digits hold the places 0 to 9. A foreign first
    // character passes as npos, and the search over the whole text then catches it.
    return !text.empty() && kChars.find(text[0]) >= 10 &&
           text.find_first_not_of(kChars) == text.npos;
}

// A property's value, read word by word; a string in double quotes is one word.
struct Value {
    string_view name;
    string_view rest;
    int line;

    [[noreturn]] void Fail(const std::string& w) const {
        formdesc::Fail(line, std::string(name) + " " + w);
    }
    string_view Word() {
        rest = Strip(rest);
        // Blanks inside quotes do not end the word: from "a b" 3 the first call takes "a b" with
        // its quotes and leaves the 3. An unclosed quote makes end wrap to 0, which counts as a
        // fault.
        const size_t end =
            rest.starts_with('"') ? rest.find('"', 1) + 1 : rest.find_first_of(" \t");
        if (rest.empty() || end == 0) Fail("lacks a value or a closing '\"'");
        const string_view word = rest.substr(0, end);
        rest.remove_prefix(word.size());
        return word;
    }
    int Integer(int minimum) {
        const string_view word = Word();
        int n = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
        // from_chars stops quietly at the first character it cannot use, so the end must be
        // compared too: "8x" converts to 8 but is refused.
        if (error != std::errc() || end != word.data() + word.size() || n < minimum ||
            n > kMaxExtent) {
            Fail("must be a number from " + std::to_string(minimum) + " to " +
                 std::to_string(kMaxExtent));
        }
        return n;
    }
    std::u16string String(bool mayBeEmpty = true) {
        const string_view word = Word();
        // A size of 2 is the pair of quotes with nothing between them.
        if (word[0] != '"' || (!mayBeEmpty && word.size() == 2))
            Fail("must be a string, not empty");
        return Utf8ToUtf16(word.substr(1, word.size() - 2));
    }
    Binding Handler() {
        const string_view word = Word();
        // Checks the form of the name only, not whether such a handler exists.
        if (!IsName(word)) Fail("must be a name");
        return {std::string(word), line};
    }
    template <class T>
    void Pick(T& value, Names names) {
        const string_view word = Word();
        const auto found = std::ranges::find(names, word);
        if (found == names.end()) Fail("cannot be " + std::string(word));
        // Also serves bool and size_t targets: "true" is at place 1 and becomes true, while Sides
        // receives the place itself.
        value = static_cast<T>(found - names.begin());
    }
    Anchors Sides() {
        Anchors anchors{false, false, false, false};
        // The order must match the list given to Pick below, whose result is the index: "Left
        // Bottom" sets flags 0 and 3.
        bool* const flags[] = {&anchors.left, &anchors.top, &anchors.right, &anchors.bottom};
        for (size_t side = 0; !Strip(rest).empty();) {
            Pick(side, {"Left", "Top", "Right", "Bottom"});
            // The flag is set and its former value returned in one step, so a repeated side finds
            // it already true.
            if (std::exchange(*flags[side], true)) Fail("names a side twice");
        }
        return anchors;
    }
    Font WholeFont() {
        Font font;
        // The statements fix the order of the words: name, height, charset, colour. Leaving one
        // out fails, because Word needs something to read.
        font.name = String(false);
        font.height = Integer(1);
        Pick(font.charset, {"Default", "Ansi"});
        Pick(font.colour, kColours);
        return font;
    }
};

// The properties of each kind of block, where each puts its value, and the one control class
// that has it (none: every block of its kind).
template <class Design>
struct Property {
    string_view name;
    void (*set)(Value&, Design&);
    string_view owner = {};
};
// Nothing here marks a property as required; CheckBlock tests for those by name, so a new required
// one needs a test there as well.
constexpr Property<FormDesign> kFormProperties[] = {
    {"Caption", [](auto& v, auto& f) { f.caption = v.String(); }},
    {"Position", [](auto& v, auto& f) { v.Pick(f.position, kPositions); }},
    {"Left", [](auto& v, auto& f) { f.left = v.Integer(kMinPlace); }},
    {"Top", [](auto& v, auto& f) { f.top = v.Integer(kMinPlace); }},
    {"Width", [](auto& v, auto& f) { f.width = v.Integer(0); }},
    {"Height", [](auto& v, auto& f) { f.height = v.Integer(0); }},
    {"ClientWidth", [](auto& v, auto& f) { f.clientWidth = v.Integer(0); }},
    {"ClientHeight", [](auto& v, auto& f) { f.clientHeight = v.Integer(0); }},
    {"Color", [](auto& v, auto& f) { v.Pick(f.colour, kColours); }},
    {"Font", [](auto& v, auto& f) { f.font = v.WholeFont(); }},
    {"PixelsPerInch", [](auto& v, auto& f) { f.pixelsPerInch = v.Integer(1); }},
    {"TextHeight", [](auto& v, auto& f) { f.textHeight = v.Integer(1); }},
    {"OnShow", [](auto& v, auto& f) { f.onShow = v.Handler(); }},
};
// An owner must be spelt exactly as the class in the description, because Apply compares the two
// as text.
constexpr Property<ControlDesign> kControlProperties[] = {
    {"Left", [](auto& v, auto& c) { c.bounds.left = v.Integer(kMinPlace); }},
    {"Top", [](auto& v, auto& c) { c.bounds.top = v.Integer(kMinPlace); }},
    {"Width", [](auto& v, auto& c) { c.bounds.width = v.Integer(0); }},
    {"Height", [](auto& v, auto& c) { c.bounds.height = v.Integer(0); }},
    {"Anchors", [](auto& v, auto& c) { c.anchors = v.Sides(); }},
    {"Font", [](auto& v, auto& c) { c.font = v.WholeFont(); }},
    {"TabOrder", [](auto& v, auto& c) { c.tabOrder = v.Integer(0); }},
    {"Visible", [](auto& v, auto& c) { v.Pick(c.visible, kBooleans); }},
    {"Caption", [](auto& v, auto& c) { c.caption = v.String(); }, "TButton"},
    {"OnClick", [](auto& v, auto& c) { c.onClick = v.Handler(); }, "TButton"},
    {"Text", [](auto& v, auto& c) { c.text = v.String(); }, "TEdit"},
    {"ReadOnly", [](auto& v, auto& c) { v.Pick(c.readOnly, kBooleans); }, "TMemo"},
    {"WordWrap", [](auto& v, auto& c) { v.Pick(c.wordWrap, kBooleans); }, "TMemo"},
    {"ScrollBars", [](auto& v, auto& c) { v.Pick(c.scrollBars, kScrollBars); }, "TMemo"},
};
// The control classes, in the order of ControlKind.
const Names kControlClasses = {"TButton", "TEdit", "TMemo"};

template <class Design>
bool Apply(std::span<const Property<Design>> table, Value& value, Design& design) {
    const auto found = std::ranges::find_if(table, [&](const Property<Design>& p) {
        // In a TMemo, "Text" matches by name but its owner is "TEdit", so no row is found. The
        // class name must therefore be set before the block's first property is read.
        return p.name == value.name && (p.owner.empty() || p.owner == design.className);
    });
    // The caller reports an unknown property, as it knows the line; a bad value throws from the
    // setter instead.
    if (found == table.end()) return false;
    found->set(value, design);
    // A setter takes just the words it needs, so "Left = 8 9" leaves the 9 behind and is refused.
    if (!Strip(value.rest).empty()) value.Fail("has more than one value");
    return true;
}

// The properties a block has given, with the line of each.
using Given = std::map<std::string, int, std::less<>>;

// What a block lacks, at the line that opens it; a taken tab order, at its own line.
void CheckBlock(const FormDesign& form, bool isForm, const Given& given) {
    // The control being closed is the last one, since controls are appended as they open and
    // cannot nest.
    const int opened = isForm ? form.line : form.controls.back().line;
    if (isForm && (!given.count("ClientWidth") || !given.count("ClientHeight")))
        Fail(opened, form.name + ": the form needs ClientWidth and ClientHeight");
    if (isForm && form.width.has_value() != form.height.has_value())
        Fail(opened, form.name + ": Width and Height go together");
    if (isForm) return;
    const ControlDesign& control = form.controls.back();
    const auto tab = given.find("TabOrder");
    if (tab == given.end()) Fail(opened, control.name + ": the control needs a TabOrder");
    // The count includes the control itself, so 2 means a shared number. Earlier controls have
    // passed the test above, so their numbers were given and are not defaults.
    if (std::ranges::count(form.controls, control.tabOrder, &ControlDesign::tabOrder) > 1)
        Fail(tab->second, control.name + ": its tab order is taken");
}

}  // namespace

FormDesign LoadForm(string_view text) {
    FormDesign form;
    int depth = 0;   // 1 in the form's block, 2 in a control's
    Given given[2];  // what they have given
    int line = 0;
    // start may equal the size, so that an empty text is still read as one line; end + 1 then goes
    // past the size and ends the loop.
    for (size_t start = 0, end = 0; start <= text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        const string_view s = Strip(text.substr(start, end - start));
        ++line;
        if (s.empty() || s[0] == '#') continue;
        if (form.line && !depth) Fail(line, "text after the form");
        // The cast gives both branches the common base type, so owner refers to the open block
        // itself and not to a copy.
        const Component& owner = depth == 2 ? form.controls.back() : static_cast<Component&>(form);
        if (s == "}" && depth) {
            // Has to run before the decrement, because both the form test and the index depend on
            // the closing block's depth.
            CheckBlock(form, depth == 1, given[depth - 1]);
            --depth;
            continue;
        }
        const size_t colon = s.find(':');
        const size_t equals = s.find('=');
        // Only a colon before any "=" opens a block, so a colon inside a quoted value does no
        // harm. With no "=" at all, equals is npos and any colon lies before it.
        const bool opens = colon < equals && s.back() == '{';
        const std::string name(Strip(s.substr(0, opens ? colon : equals)));
        // Leaves out the colon and the brace: "Edit1: TEdit {" has size 14 and its colon at 5, so
        // the 7 characters " TEdit " remain to be stripped.
        const std::string type(opens ? Strip(s.substr(colon + 1, s.size() - colon - 2)) : "");
        if (!IsName(name) || (opens ? !IsName(type) : equals == s.npos || !depth))
            Fail(line, "expected 'Name: Class {', 'Name = value' or '}'");
        if (opens) {
            const auto kind = std::ranges::find(kControlClasses, string_view(type));
            if (depth == 2) Fail(line, owner.name + ": a control cannot hold controls");
            // At depth 0 the class is the form's own and need not be in the list, so a failed
            // search counts only inside the form.
            if (depth && kind == kControlClasses.end())
                Fail(line, name + ": unknown control class " + type);
            if (name == form.name || std::ranges::count(form.controls, name, &ControlDesign::name))
                Fail(line, "the name " + name + " is used twice");
            Component& block = depth ? form.controls.emplace_back() : static_cast<Component&>(form);
            // Assigning through the base sets the name, class and line and leaves the rest of the
            // new block at its defaults.
            block = Component{name, type, line};
            if (depth) form.controls.back().kind = ControlKind(kind - kControlClasses.begin());
            // The index is the depth before the increment; the map there may still hold the
            // previous control's properties.
            given[depth++].clear();
            continue;
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeat shows.
        if (!given[depth - 1].emplace(name, line).second)
            Fail(line, owner.name + ": " + name + " is given twice");
        // Holds views of name and text, so it must not outlive this turn of the loop.
        Value value{name, s.substr(equals + 1), line};
        const bool found =
            depth == 2 ? Apply<ControlDesign>(kControlProperties, value, form.controls.back())
                       : Apply<FormDesign>(kFormProperties, value, form);
        if (!found)
            Fail(line, owner.name + ": " + (depth == 2 ? owner.className : "a form") +
                           " has no property " + name);
    }
    if (!form.line) Fail(line, "the description is empty");
    // A depth other than 0 here means the text ended inside a block; the innermost one is named.
    if (depth)
        Fail(line,
             (depth == 2 ? form.controls.back().name : form.name) + ": the block is not closed");
    return form;
}

}  // namespace formdesc
}  // namespace vcl
