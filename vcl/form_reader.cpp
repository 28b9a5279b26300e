/*
 * Turns a form description into a Design in one pass over its lines, and throws at the first
 * fault. ParseForm tells a block's opening, its end and a property apart; a property's row in
 * kProperties, found by name and block kind, pulls words from a Value and stores the result in the
 * open block. A Value uses up its text as it is read, so calls on it follow the order of the
 * words. The names a block has given are kept beside the Design, whose defaults cannot show what
 * was written, and CloseBlock checks them at the block's end.
 */
#include "vcl/form_reader.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "vcl/unicode.h"

namespace vcl::formdesc {
namespace {

using std::string_view;

[[noreturn]] void Fail(int line, const std::string& w) { throw EFormDescriptionError(line, w); }

string_view Strip(string_view text) {
    // For blank text first is text.size(), and the length may wrap around to a huge one; substr
    // cuts it, so the result is empty.
    const size_t first = std::min(text.find_first_not_of(" \t\r"), text.size());
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

bool IsName(string_view text) {
    constexpr string_view kChars =
        "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The digits are the first ten of kChars, so a position below 10 is a leading digit. A
    // character outside kChars gives npos, passes here and is caught by the second search.
    return !text.empty() && kChars.find(text[0]) >= 10 &&
           text.find_first_not_of(kChars) == text.npos;
}

// A property's value, read word by word; a string in double quotes is one word.
struct Value {
    string_view name, rest;
    int line;

    [[noreturn]] void Fail(const std::string& w) const {
        formdesc::Fail(line, std::string(name) + " " + w);
    }
    string_view Word() {
        rest = Strip(rest);
        // An unclosed string gives npos + 1, which is 0. An unquoted last word gives npos and runs
        // to the end of rest, hence word.size() below. For "Tahoma" in quotes end is 8: the word
        // keeps both quotes, and String takes them off.
        const size_t end =
            rest.starts_with('"') ? rest.find('"', 1) + 1 : rest.find_first_of(" \t");
        if (rest.empty() || end == 0) Fail("lacks a value or a closing '\"'");
        const string_view word = rest.substr(0, end);
        rest.remove_prefix(word.size());
        return word;
    }
    int Integer(int minimum) {
        const string_view w = Word();
        int n = 0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), n);
        // The end test refuses a number with a tail, such as 12px; from_chars itself reports one
        // too large for an int and takes no leading plus.
        if (error != std::errc() || end != w.data() + w.size() || n < minimum || n > kMaxExtent)
            Fail("must be a number from " + std::to_string(minimum) + " to " +
                 std::to_string(kMaxExtent));
        return n;
    }
    std::u16string String(bool mayBeEmpty = true) {
        const string_view word = Word();
        if (word[0] != '"' || (!mayBeEmpty && word.size() == 2))
            Fail("must be a string, not empty");
        return Utf8ToUtf16(word.substr(1, word.size() - 2));
    }
    HandlerName Handler() {
        const string_view word = Word();
        if (!IsName(word)) Fail("must be a name");
        return {std::string(word), line};
    }
    template <class T, size_t N>
    T Pick(const Named<T> (&names)[N]) {  // what the word names
        const string_view word = Word();
        const auto found = std::ranges::find(names, word, &Named<T>::name);
        if (found == std::end(names)) Fail("cannot be " + std::string(word));
        return found->value;
    }
    Anchors Sides() {
        // Unlike a default Anchors, this starts with no side set, so a side left out is off, and
        // an empty value anchors none.
        Anchors anchors{false, false, false, false};
        while (!Strip(rest).empty()) {
            // Pick gives the side's flag as a member pointer; exchange sets the flag and returns
            // what it was, which is true only for a repeated side.
            if (std::exchange(anchors.*Pick(kSides), true)) Fail("names a side twice");
        }
        return anchors;
    }
    Font WholeFont() {  // a braced list reads its words in order
        return {String(false), Integer(1), Pick(kCharsets), Pick(kColours)};
    }
};

// The properties, the kinds of block that have each (the group of its field in Design) and
// where each puts its value; a needed one must be given in every block of its kinds.
struct Property {
    string_view name;
    KindSet kinds;
    void (*set)(Value&, Design&);
    bool needed = false;
};
constexpr Property kProperties[] = {
    {"Left", kEveryBlock, [](auto& v, auto& d) { d.bounds.left = v.Integer(kMinPlace); }},
    {"Top", kEveryBlock, [](auto& v, auto& d) { d.bounds.top = v.Integer(kMinPlace); }},
    {"Width", kEveryBlock, [](auto& v, auto& d) { d.bounds.width = v.Integer(0); }},
    {"Height", kEveryBlock, [](auto& v, auto& d) { d.bounds.height = v.Integer(0); }},
    {"Font", kEveryBlock, [](auto& v, auto& d) { d.font = v.WholeFont(); }},
    {"Caption", kCaptioned, [](auto& v, auto& d) { d.text = v.String(); }},
    {"TabOrder", kControls, [](auto& v, auto& d) { d.tabOrder = v.Integer(0); }, true},
    {"Visible", kControls, [](auto& v, auto& d) { d.visible = v.Pick(kBooleans); }},
    {"Anchors", kControls, [](auto& v, auto& d) { d.anchors = v.Sides(); }},
    {"OnClick", kClickable, [](auto& v, auto& d) { d.onClick = v.Handler(); }},
    {"Text", kEntryBoxes, [](auto& v, auto& d) { d.text = v.String(); }},
    {"ReadOnly", kMemos, [](auto& v, auto& d) { d.readOnly = v.Pick(kBooleans); }},
    {"WordWrap", kMemos, [](auto& v, auto& d) { d.wordWrap = v.Pick(kBooleans); }},
    {"ScrollBars", kMemos, [](auto& v, auto& d) { d.scrollBars = v.Pick(kScrollBars); }},
    {"Position", kTheForm, [](auto& v, auto& d) { d.position = v.Pick(kPositions); }},
    {"ClientWidth", kTheForm, [](auto& v, auto& d) { d.clientWidth = v.Integer(0); }, true},
    {"ClientHeight", kTheForm, [](auto& v, auto& d) { d.clientHeight = v.Integer(0); }, true},
    {"Color", kTheForm, [](auto& v, auto& d) { d.colour = v.Pick(kColours); }},
    {"PixelsPerInch", kTheForm, [](auto& v, auto& d) { d.pixelsPerInch = v.Integer(1); }},
    {"TextHeight", kTheForm, [](auto& v, auto& d) { d.textHeight = v.Integer(1); }},
    {"OnShow", kTheForm, [](auto& v, auto& d) { d.onShow = v.Handler(); }},
};

// The properties a block has given.
using Given = std::set<std::string, std::less<>>;

// At a block's end: what it lacks, at the line that opens it, and whether it gave its size.
void CloseBlock(Design& block, const Given& given) {
    for (const Property& property : kProperties) {
        if (property.needed && property.kinds.Has(block.kind) && !given.count(property.name))
            Fail(block.line, block.name + ": the block needs a " + std::string(property.name));
    }
    block.sized = given.count("Width");
    if (block.sized != given.count("Height"))
        Fail(block.line, block.name + ": Width and Height go together");
}

}  // namespace

Design ParseForm(string_view text) {
    Design form;
    int depth = 0;   // 1 in the form's block, 2 in a control's
    Given given[2];  // what they have given
    int line = 0;
    // The <= lets an empty text, or the empty rest after a final newline, count as a line, so
    // errors after the loop always have a line number of at least 1.
    for (size_t start = 0, end = 0; start <= text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        const string_view s = Strip(text.substr(start, end - start));
        ++line;
        if (s.empty() || s[0] == '#') continue;
        // form.line is 0 until the form's block opens, so a set line at depth 0 means that the
        // form is closed.
        if (form.line && !depth) Fail(line, "text after the form");
        // Bound anew for each line, because adding a control can move the vector's elements.
        Design& open = depth == 2 ? form.controls.back() : form;
        // The decrement picks the closing block's own set: 1 for a control, 0 for the form. A "}"
        // outside any block falls through to the syntax error below.
        if (s == "}" && depth) {
            CloseBlock(open, given[--depth]);
            continue;
        }
        const size_t colon = s.find(':'), equals = s.find('=');
        // A missing sign is npos, the largest value, so a colon alone still comes first. In
        // Caption = "a: {" the equals sign comes first, and the line is a property.
        const bool opens = colon < equals && s.back() == '{';
        const std::string name(Strip(s.substr(0, opens ? colon : equals)));
        const std::string type(opens ? Strip(s.substr(colon + 1, s.size() - colon - 2)) : "");
        if (!IsName(name) || (opens ? !IsName(type) : equals == s.npos || !depth))
            Fail(line, "expected 'Name: Class {', 'Name = value' or '}'");
        if (opens) {
            const KindName* const kind = FindControlClass(type);
            if (depth == 2) Fail(line, open.name + ": a control cannot hold controls");
            if (depth && !kind) Fail(line, name + ": unknown control class " + type);
            if (name == form.name || std::ranges::count(form.controls, name, &Design::name))
                Fail(line, "the name " + name + " is used twice");
            Design& block = depth ? form.controls.emplace_back() : form;
            block.name = name;
            block.className = type;
            block.line = line;
            // Design's default kind is Form, so a control must get its own here or it would take
            // the form's properties.
            if (depth) block.kind = kind->kind;
            // All controls share the second set; without the clear, one would seem to have given
            // what the control before it gave.
            given[depth++].clear();
            continue;
        }
        if (!given[depth - 1].insert(name).second)
            Fail(line, open.name + ": " + name + " is given twice");
        const auto property = std::ranges::find_if(kProperties, [&](const Property& p) {
            return p.name == name && p.kinds.Has(open.kind);
        });
        if (property == std::end(kProperties))
            Fail(line, open.name + ": " + (depth == 2 ? open.className : "a form") +
                           " has no property " + name);
        Value value{name, s.substr(equals + 1), line};
        property->set(value, open);
        if (!Strip(value.rest).empty()) value.Fail("has more than one value");
        // The count includes the open control, so 2 means a clash. The earlier controls are
        // closed, and CloseBlock made each give a TabOrder, so no default 0 is counted by mistake.
        if (name == "TabOrder" &&
            std::ranges::count(form.controls, open.tabOrder, &Design::tabOrder) > 1)
            Fail(line, open.name + ": its tab order is taken");
    }
    if (!form.line) Fail(line, "the description is empty");
    if (depth)
        Fail(line, (depth == 2 ? form.controls.back() : form).name + ": the block is not closed");
    return form;
}

}  // namespace vcl::formdesc
