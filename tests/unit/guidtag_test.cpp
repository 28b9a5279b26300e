#include "guidtag/guidtag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/unit/char_widths.h"

namespace {

using char_widths::From;
using char_widths::ToUtf8;

// The whole chain a caller runs: normalise, accept, tag, lay out. Gives the line, nothing
// when the text is not accepted, or the conversion error's message.
struct Outcome {
    std::optional<std::string> line;
    std::string error;
};

template <class CharT>
Outcome Annotate(const std::string& text, const std::string& trailing) {
    Outcome outcome;
    const auto guid = guidtag::NormalizeGuidText(From<CharT>(text));
    if (!guidtag::IsGuidCandidate(guid)) return outcome;
    try {
        const auto tag = guidtag::GuidTag(guid);
        outcome.line = ToUtf8(guidtag::FormatTaggedLine(tag, guid, From<CharT>(trailing)));
    } catch (const vcl::EConvertError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

template <class CharT>
std::string TagOf(const std::string& text) {
    return ToUtf8(guidtag::GuidTag(From<CharT>(text)));
}

// A braced GUID with the given version digit (position 16) and variant digit (position 21).
std::string GuidWith(char version, char variant) {
    std::string guid = "{01234567-89ab-cdef-0123-456789abcdef}";
    guid[15] = version;
    guid[20] = variant;
    return guid;
}

struct TagCase {
    char version;
    char variant;
    const char* tag;
};

// Every tag, with each digit letter in both cases somewhere in the table.
const TagCase kTagCases[] = {
    {'0', 'E', "RES!  "},  {'7', 'f', "RES!  "},  {'a', 'e', "RES!  "},  {'3', 'C', "MSFT  "},
    {'F', 'd', "MSFT  "},  {'0', 'c', "MSFT  "},  {'4', '0', "NCS   "},  {'b', '7', "NCS   "},
    {'E', '3', "NCS   "},  {'1', '8', "RFCTIM"},  {'2', '9', "RFCDCE"},  {'3', 'A', "RFCMD5"},
    {'4', 'B', "RFCRND"},  {'5', 'a', "RFCSHA"},  {'0', 'b', "RFCv0!"},  {'6', '8', "RFCv6!"},
    {'7', '9', "RFCv7!"},  {'8', 'A', "RFCv8!"},  {'9', 'B', "RFCv9!"},  {'A', '8', "RFCv10!"},
    {'b', '9', "RFCv11!"}, {'C', 'a', "RFCv12!"}, {'d', 'b', "RFCv13!"}, {'E', '8', "RFCv14!"},
    {'f', 'B', "RFCv15!"},
};

template <class CharT>
class GuidTagInEachWidth : public testing::Test {};
TYPED_TEST_SUITE(GuidTagInEachWidth, char_widths::CharWidths, char_widths::WidthName);

TYPED_TEST(GuidTagInEachWidth, EveryTag) {
    for (const auto& c : kTagCases) {
        const std::string guid = GuidWith(c.version, c.variant);
        EXPECT_EQ(TagOf<TypeParam>(guid), c.tag) << guid;
    }
}

struct ChainCase {
    const char* text;
    const char* trailing;
    const char* line;   // nullptr: no line
    const char* error;  // conversion message, when the tagging fails
};

const ChainCase kChainCases[] = {
    {"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3", "Print spooler",
     "RFCRND {3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3} Print spooler", nullptr},
    {"{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}", "Clock service",
     "RFCTIM {C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3} Clock service", nullptr},
    {"{e1d2c3b4-a5f6-5a7b-b8c9-d0e1f2a3b4c5}", "Name table",
     "RFCSHA {e1d2c3b4-a5f6-5a7b-b8c9-d0e1f2a3b4c5} Name table", nullptr},
    {"{A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C}", "Old control",
     "RFCv13! {A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C} Old control", nullptr},
    {"{5B6C7D8E-9FA0-0B1C-AD2E-3F4A5B6C7D8E}", "Zero version",
     "RFCv0! {5B6C7D8E-9FA0-0B1C-AD2E-3F4A5B6C7D8E} Zero version", nullptr},
    {"{2E3F4A5B-6C7D-4E8F-C9A0-B1C2D3E4F5A6}", "Shell folder",
     "MSFT   {2E3F4A5B-6C7D-4E8F-C9A0-B1C2D3E4F5A6} Shell folder", nullptr},
    {"{9A8B7C6D-5E4F-3A2B-F1C0-D9E8F7A6B5C4}", "Future use",
     "RES!   {9A8B7C6D-5E4F-3A2B-F1C0-D9E8F7A6B5C4} Future use", nullptr},
    {"{4D3C2B1A-0F9E-8D7C-6B5A-4c38a7b61e05}", "Legacy entry",
     "NCS    {4D3C2B1A-0F9E-8D7C-6B5A-4c38a7b61e05} Legacy entry", nullptr},
    {"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3", "", "RFCRND {3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3} ",
     nullptr},
    // Not wrapped, then not accepted; likewise the empty text and short texts.
    {"3f2a8c417d0e4b6a9c125e7f80a1b2c3", "x", nullptr, nullptr},
    {"", "x", nullptr, nullptr},
    {"01234567-9abc", "x", nullptr, nullptr},
    // Braced already: not wrapped again. With dashes at 9 and 14 it is wrapped once more
    // and still accepted, and then the digit positions have moved by one.
    {"{0123456-89ab-c4ef-8123-456789abcdef}", "v",
     "RFCv12! {{0123456-89ab-c4ef-8123-456789abcdef}} v", nullptr},
    {"{short}", "x", nullptr, "'$' is not a valid integer value"},
    {"{0A1B2C3D-4E5F-G6A7-EB9C-0D1E2F3A4B5C}", "x", nullptr, "'$G' is not a valid integer value"},
    // 16 to 20 characters with a digit at 16: the variant digit is missing.
    {"{01234567-89ab-4de", "x", nullptr, "'$' is not a valid integer value"},
    // A blank as variant digit.
    {"{01234567-89ab-4def- 123-456789abcdef}", "x", nullptr, "'$ ' is not a valid integer value"},
    // A bad version digit fails even where the variant alone picks the tag, and it is the
    // one named when both are bad.
    {"{01234567-89ab-xdef-C123-456789abcdef}", "x", nullptr, "'$x' is not a valid integer value"},
    {"{01234567-89ab-}def-}123-456789abcdef}", "x", nullptr, "'$}' is not a valid integer value"},
    // Longer than 38: only positions 16 and 21 count, and the whole text goes in the line.
    {"{01234567-89ab-4def-9123-456789abcdef}-and-more", "t",
     "RFCRND {01234567-89ab-4def-9123-456789abcdef}-and-more t", nullptr},
};

TYPED_TEST(GuidTagInEachWidth, WorkedExamplesAndErrors) {
    for (const auto& c : kChainCases) {
        const Outcome outcome = Annotate<TypeParam>(c.text, c.trailing);
        if (c.error != nullptr) {
            EXPECT_EQ(outcome.error, c.error) << c.text;
            EXPECT_FALSE(outcome.line.has_value()) << c.text;
        } else if (c.line != nullptr) {
            EXPECT_EQ(outcome.line.value_or("<none>"), c.line) << c.text;
            EXPECT_EQ(outcome.error, "") << c.text;
        } else {
            EXPECT_FALSE(outcome.line.has_value()) << c.text;
            EXPECT_EQ(outcome.error, "") << c.text;
        }
    }
}

TEST(GuidTag, NonAsciiDigitIsNamedAsWritten) {
    // "é" sits at the version position; the message must carry it whole in both widths.
    const std::string text =
        "{01234567-89ab-\xC3\xA9"
        "def-8123-456789abcdef}";
    EXPECT_EQ(Annotate<char>(text, "").error, "'$\xC3\xA9' is not a valid integer value");
    EXPECT_EQ(Annotate<char16_t>(text, "").error, "'$\xC3\xA9' is not a valid integer value");
}

TEST(GuidTag, TheNormalisationLooksAtNothingButLengthAndDashes) {
    // No trimming: a leading blank goes inside the braces, and that text is accepted; only
    // a blank before the brace itself keeps a text from being accepted.
    EXPECT_EQ(ToUtf8(guidtag::NormalizeGuidText(std::string(" 1234567-9abc-ef"))),
              "{ 1234567-9abc-ef}");
    EXPECT_FALSE(guidtag::IsGuidCandidate(std::u16string(u" {x")));
    EXPECT_TRUE(guidtag::IsGuidCandidate(std::u16string(u"{")));
}

}  // namespace
