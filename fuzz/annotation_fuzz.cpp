// The annotation pass over a string list of arbitrary lines and an arbitrary start column.
// Checked: the line count never changes; a line the pass changed is tag, blank, braced
// GUID, blank, trimmed text after the colon, with the tag its digits give; and after an
// error the lines from the failing one on are untouched, while those before it are what a
// pass over those lines alone leaves.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "annotator/annotation_pass.h"
#include "fuzz/fuzz_check.h"

namespace {

using Lines = std::vector<std::u16string>;

constexpr const char16_t* kTags[] = {u"RES!  ",  u"MSFT  ",  u"NCS   ",  u"RFCTIM",  u"RFCDCE",
                                     u"RFCMD5",  u"RFCRND",  u"RFCSHA",  u"RFCv0!",  u"RFCv6!",
                                     u"RFCv7!",  u"RFCv8!",  u"RFCv9!",  u"RFCv10!", u"RFCv11!",
                                     u"RFCv12!", u"RFCv13!", u"RFCv14!", u"RFCv15!"};

struct Result {
    Lines lines;
    std::optional<std::u16string> error;
};

Result Annotate(const Lines& lines, const std::u16string& column) {
    vcl::TStringList<char16_t> list;
    for (const auto& line : lines) list.Add(line);
    Result result;
    try {
        annotator::AnnotateLines(list, column);
    } catch (const vcl::EConvertError& e) {
        result.error = e.Message();
    }
    FUZZ_CHECK(!list.Updating(), "updates left suspended");
    for (int i = 0; i < list.Count(); ++i) result.lines.push_back(list.Get(i));
    return result;
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

std::u16string ExpectedTag(const std::u16string& guid) {
    const int version = guid.size() >= 16 ? HexValue(guid[15]) : -1;
    const int variant = guid.size() >= 21 ? HexValue(guid[20]) : -1;
    FUZZ_CHECK(version >= 0 && variant >= 0, fuzz::Show(guid));
    if (variant >= 14) return u"RES!  ";
    if (variant >= 12) return u"MSFT  ";
    if (variant < 8) return u"NCS   ";
    static constexpr const char16_t* kVersions[] = {u"", u"TIM", u"DCE", u"MD5", u"RND", u"SHA"};
    if (version >= 1 && version <= 5) return std::u16string(u"RFC") + kVersions[version];
    const std::string number = std::to_string(version);
    return u"RFCv" + std::u16string(number.begin(), number.end()) + u"!";
}

bool Blank(char16_t c) { return c <= 32; }

void CheckRewritten(const std::u16string& before, const std::u16string& after) {
    const std::string detail = fuzz::Show(before) + " -> " + fuzz::Show(after);
    const size_t colon = before.find(u':');
    FUZZ_CHECK(colon != std::u16string::npos, detail);
    const std::u16string trailing = vcl::Trim(std::u16string_view(before).substr(colon + 1));

    std::u16string tag;
    for (const char16_t* t : kTags) {
        if (after.starts_with(std::u16string(t) + u" ")) tag = t;
    }
    FUZZ_CHECK(!tag.empty(), detail);
    const std::u16string end = u" " + trailing;
    FUZZ_CHECK(after.size() >= tag.size() + 1 + end.size() && after.ends_with(end), detail);
    const std::u16string guid =
        after.substr(tag.size() + 1, after.size() - tag.size() - 1 - end.size());

    FUZZ_CHECK(!guid.empty() && guid.front() == u'{', detail);
    FUZZ_CHECK(guid.find(u'*') == std::u16string::npos, detail);
    FUZZ_CHECK(!Blank(guid.back()), detail);
    // The GUID is a piece of the line, or a piece of it wrapped in braces.
    const bool piece = before.find(guid) != std::u16string::npos;
    const bool wrapped = guid.size() >= 2 && guid.back() == u'}' &&
                         before.find(guid.substr(1, guid.size() - 2)) != std::u16string::npos;
    FUZZ_CHECK(piece || wrapped, detail);
    FUZZ_CHECK(tag == ExpectedTag(guid), detail);
}

const char16_t* const kColumns[] = {u"1",   u"0",   u"2",   u"5",          u"-5",
                                    u"-30", u"x10", u"$10", u" 7",         u"7 ",
                                    u"",    u"abc", u"40",  u"2147483647", u"-2147483648"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const size_t choice = in.ConsumeIntegralInRange<size_t>(0, std::size(kColumns) + 4);
    std::u16string column;
    if (choice < std::size(kColumns)) {
        column = kColumns[choice];
    } else {
        const std::string text = in.ConsumeRandomLengthString(12);
        column.assign(text.begin(), text.end());
    }
    Lines lines(1);
    for (const char c : in.ConsumeRemainingBytesAsString()) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
    }

    const Result result = Annotate(lines, column);
    FUZZ_CHECK(result.lines.size() == lines.size(), "line count changed");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (result.lines[i] != lines[i]) CheckRewritten(lines[i], result.lines[i]);
    }
    if (!result.error) return 0;

    // The failing line is the first whose prefix of the text fails too.
    size_t low = 0, high = lines.size() - 1;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (Annotate(Lines(lines.begin(), lines.begin() + mid + 1), column).error) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    const size_t failing = low;
    const Result upTo = Annotate(Lines(lines.begin(), lines.begin() + failing + 1), column);
    FUZZ_CHECK(upTo.error == result.error, "another error on the failing line");
    const Result before = Annotate(Lines(lines.begin(), lines.begin() + failing), column);
    FUZZ_CHECK(!before.error, "the lines before the failing one fail alone");
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& expected = i < failing ? before.lines[i] : lines[i];
        FUZZ_CHECK(result.lines[i] == expected,
                   "line " + std::to_string(i) + " of " + std::to_string(lines.size()) +
                       " after an error at " + std::to_string(failing));
    }
    return 0;
}
