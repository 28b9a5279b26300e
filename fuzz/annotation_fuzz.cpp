// The annotation pass, judged line by line and as the box's whole text against a plain
// reference of the rules (first colon, start column, substring, trim, braces, acceptance,
// asterisk, tag table, line layout, the two errors), on texts with code units of any value
// (surrogate pairs, lone surrogates, lone CR and LF among them).
// Checked: over a plain string list, every line is what the reference gives and the error
// is the same; over the memo's line table (the text split at CR LF), the joined text after
// the pass is the reference's, character for character, so nothing outside the replaced
// lines moves; the line count never changes and updates are resumed.
// Not checked here: StrToInt beyond the start columns listed (strtoint_fuzz), the window
// and its write-back into the control (end-to-end tests).
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "annotator/annotation_pass.h"
#include "fuzz/fuzz_check.h"
#include "tests/reference/guid_rules.h"
#include "vcl/textlines.h"

namespace {

using Text = std::u16string;

// A start column as typed, and the number it stands for (none: not a number).
struct Column {
    Text text;
    std::optional<std::int64_t> value;
};

const Column kColumns[] = {{u"1", 1},
                           {u"0", 0},
                           {u"2", 2},
                           {u"5", 5},
                           {u"-5", -5},
                           {u"-30", -30},
                           {u"x10", 16},
                           {u"$10", 16},
                           {u"0X1F", 31},
                           {u" 7", 7},
                           {u"+3", 3},
                           {u"007", 7},
                           {u"40", 40},
                           {u"2147483647", INT_MAX},
                           {u"-2147483648", INT_MIN},
                           {u"$80000000", INT_MIN},
                           {u"-0x8", -8},
                           {u"7 ", std::nullopt},
                           {u"", std::nullopt},
                           {u"abc", std::nullopt},
                           {u"\t1", std::nullopt},
                           {u"1.5", std::nullopt},
                           {u"-", std::nullopt},
                           {u"2147483648", std::nullopt}};

Text Ascii(const std::string& s) { return Text(s.begin(), s.end()); }

// The rules for one line: the replacement, none when the line stays, or the error's message.
struct LineOutcome {
    std::optional<Text> replacement;
    std::optional<Text> error;
};

Text Trimmed(const Text& s) {
    size_t first = 0, last = s.size();
    while (first < last && s[first] <= 32) ++first;
    while (last > first && s[last - 1] <= 32) --last;
    return s.substr(first, last - first);
}

LineOutcome ReferenceLine(const Text& line, const Column& column) {
    const size_t colonAt = line.find(u':');
    if (colonAt == Text::npos) return {};
    if (!column.value)
        return {std::nullopt, u"'" + column.text + u"' is not a valid integer value"};

    // count = b - N characters from column N, with N below 1 counting as 1.
    const std::int64_t b = static_cast<std::int64_t>(colonAt) + 1;
    const std::int64_t n = *column.value;
    const std::int64_t length = static_cast<std::int64_t>(line.size());
    const std::int64_t from = n < 1 ? 1 : n;
    const std::int64_t count = b - n;
    Text span;
    if (from <= length && count > 0) {
        const std::int64_t to = from - 1 + count < length ? from - 1 + count : length;
        span = line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
    }
    const Text guid = reference::Braced(Trimmed(span));
    const Text trailing = Trimmed(line.substr(colonAt + 1));
    if (!reference::Accepted(guid) || guid.find(u'*') != Text::npos) return {};

    const reference::TagOutcome<char16_t> tag = reference::Tag(guid);
    if (tag.badDigitText) {
        return {std::nullopt, u"'" + *tag.badDigitText + u"' is not a valid integer value"};
    }
    return {tag.tag + u" " + guid + u" " + trailing, std::nullopt};
}

// Where each line of a box's text lies: it ends at CR LF; an empty rest after the last CR LF
// is no line.
struct LineSpan {
    size_t begin, end;
};
std::vector<LineSpan> SplitAtCrLf(const Text& text) {
    std::vector<LineSpan> spans;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            spans.push_back({begin, i});
            begin = i + 2;
            ++i;
        }
    }
    if (begin < text.size()) spans.push_back({begin, text.size()});
    return spans;
}

// The whole text after a pass by the rules, and the pass's error if any.
struct TextOutcome {
    Text text;
    std::vector<Text> lines;
    std::optional<Text> error;
};
TextOutcome ReferencePass(const Text& text, const Column& column) {
    TextOutcome out;
    size_t copied = 0;
    for (const LineSpan& span : SplitAtCrLf(text)) {
        const Text line = text.substr(span.begin, span.end - span.begin);
        out.text += text.substr(copied, span.begin - copied);  // the line break before it
        LineOutcome one;
        if (!out.error) one = ReferenceLine(line, column);
        if (one.error) out.error = one.error;
        out.lines.push_back(one.replacement ? *one.replacement : line);
        out.text += out.lines.back();
        copied = span.end;
    }
    out.text += text.substr(copied);
    return out;
}

// The memo's line table as the line list that the pass walks.
class TableLines final : public vcl::TStrings<char16_t> {
public:
    explicit TableLines(const Text& text) : table_(std::u16string_view(text)) {}
    int Count() const override { return table_.Count(); }
    StringType Get(int index) const override {
        CheckIndex(index);
        return table_.Get(index);
    }
    void Put(int index, StringType text) override {
        CheckIndex(index);
        table_.Put(index, std::move(text));
    }
    int Add(StringType text) override {
        table_.Add(std::move(text));
        return Count() - 1;
    }
    void Clear() override { table_.Clear(); }
    Text Joined() const { return table_.Text(); }

private:
    vcl::TextLines<char16_t> table_;
};

std::optional<Text> RunPass(vcl::TStrings<char16_t>& lines, const Column& column) {
    std::optional<Text> error;
    const int count = lines.Count();
    try {
        annotator::AnnotateLines(lines, column.text);
    } catch (const vcl::EConvertError& e) {
        error = e.Message();
    }
    FUZZ_CHECK(!lines.Updating(), "updates left suspended");
    FUZZ_CHECK(lines.Count() == count, "line count changed");
    return error;
}

// Bytes to code units: ASCII as it is (CR, LF and the colon among it), a few chosen units
// above U+007F, and any unit at all from the two bytes after a byte of 0xF0 or more.
Text Decode(const std::string& bytes) {
    static constexpr char16_t kUnits[] = {0x00A0, 0x00E9, 0x00FF, 0x0100, 0x0085, 0x2028, 0x3000,
                                          0xFEFF, 0xFF1A, 0x4E2D, 0xFFFD, 0xFFFF, 0xD800, 0xDBFF,
                                          0xDC00, 0xDFFF, 0x0130, 0x212A, 0xFF10, 0x0660};
    Text text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text += static_cast<char16_t>(byte);
        } else if (byte >= 0xF0 && i + 2 < bytes.size()) {
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                          static_cast<unsigned char>(bytes[i + 2]));
            i += 2;
        } else if (byte >= 0xE0) {
            text += u"\U0001F600";  // a surrogate pair
        } else {
            text += kUnits[(byte - 0x80) % std::size(kUnits)];
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const size_t choice = in.ConsumeIntegralInRange<size_t>(0, std::size(kColumns) + 1);
    Column column;
    if (choice < std::size(kColumns)) {
        column = kColumns[choice];
    } else {
        const std::int32_t value = in.ConsumeIntegral<std::int32_t>();
        char typed[16];
        if (choice == std::size(kColumns)) {
            std::snprintf(typed, sizeof typed, "%d", static_cast<int>(value));
        } else {
            std::snprintf(typed, sizeof typed, "$%X", static_cast<unsigned>(value));
        }
        column = {Ascii(typed), value};
    }
    const Text text = Decode(in.ConsumeRemainingBytesAsString());
    const TextOutcome expected = ReferencePass(text, column);
    const std::string detail = fuzz::Show(text) + " | column " + fuzz::Show(column.text);

    // A plain list of the same lines: each one as the rules give it.
    vcl::TStringList<char16_t> list;
    for (const LineSpan& span : SplitAtCrLf(text)) {
        list.Add(text.substr(span.begin, span.end - span.begin));
    }
    const std::optional<Text> listError = RunPass(list, column);
    FUZZ_CHECK(listError == expected.error,
               detail + " | error " + (listError ? fuzz::Show(*listError) : "none"));
    for (int i = 0; i < list.Count(); ++i) {
        FUZZ_CHECK(list.Get(i) == expected.lines[static_cast<size_t>(i)],
                   detail + " | line " + std::to_string(i) + ": " + fuzz::Show(list.Get(i)));
    }

    // The box's own model: the pass over the line table, the text compared whole.
    TableLines table(text);
    FUZZ_CHECK(static_cast<size_t>(table.Count()) == expected.lines.size(), detail);
    const std::optional<Text> tableError = RunPass(table, column);
    FUZZ_CHECK(tableError == expected.error, detail);
    const Text joined = table.Joined();
    FUZZ_CHECK(joined == expected.text, detail + " | became " + fuzz::Show(joined));
    return 0;
}
