// Copy, Pos and Trim on arbitrary texts, with starts and counts drawn mostly from the
// places where arithmetic breaks: the ends of the text and the ends of the 32- and 64-bit
// ranges. Each result is checked against a character-by-character reading of the rule.
// Not checked here: how the annotation pass combines them (annotation_fuzz).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/fuzz_check.h"
#include "vcl/sysutils.h"

namespace {

std::int64_t PickNumber(FuzzedDataProvider& in, std::int64_t length) {
    constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
    const std::int64_t special[] = {kMin32,
                                    kMin32 + 1,
                                    kMax32,
                                    kMax32 - 1,
                                    kMax32 + 1,
                                    std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max(),
                                    -1,
                                    0,
                                    1,
                                    length - 1,
                                    length,
                                    length + 1,
                                    kMax32 - length,
                                    kMin32 + length};
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: return in.PickValueInArray(special);
        case 1: return in.ConsumeIntegral<std::int32_t>();
        case 2: return in.ConsumeIntegral<std::int64_t>();
        default: return in.ConsumeIntegralInRange<std::int64_t>(-3, length + 3);
    }
}

// The substring rule, one position at a time.
template <class CharT>
std::basic_string<CharT> ReferenceCopy(const std::basic_string<CharT>& text, std::int64_t start,
                                       std::int64_t count) {
    std::basic_string<CharT> out;
    if (count <= 0) return out;
    const auto length = static_cast<std::int64_t>(text.size());
    for (std::int64_t p = start < 1 ? 1 : start; p <= length; ++p) {
        if (static_cast<std::int64_t>(out.size()) == count) break;
        out += text[static_cast<size_t>(p - 1)];
    }
    return out;
}

template <class CharT>
std::int64_t ReferencePos(const std::basic_string<CharT>& sub,
                          const std::basic_string<CharT>& text) {
    if (sub.empty()) return 0;
    for (size_t at = 0; at + sub.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < sub.size() && text[at + k] == sub[k]) ++k;
        if (k == sub.size()) return static_cast<std::int64_t>(at) + 1;
    }
    return 0;
}

template <class CharT>
bool Blank(CharT c) {
    return static_cast<std::make_unsigned_t<CharT>>(c) <= 32;
}

template <class CharT>
void CheckAll(const std::basic_string<CharT>& text, const std::basic_string<CharT>& sub,
              std::int64_t start, std::int64_t count) {
    const std::string detail = "text of " + std::to_string(text.size()) + ", start " +
                               std::to_string(start) + ", count " + std::to_string(count);
    FUZZ_CHECK(vcl::Copy(text, start, count) == ReferenceCopy(text, start, count), detail);
    FUZZ_CHECK(vcl::Pos(std::basic_string_view<CharT>(sub), std::basic_string_view<CharT>(text)) ==
                   ReferencePos(sub, text),
               detail);

    // Trim: what is left neither begins nor ends with a blank, and it is the text with only
    // blanks taken off its two ends.
    const std::basic_string<CharT> trimmed = vcl::Trim(text);
    FUZZ_CHECK(trimmed.empty() || (!Blank(trimmed.front()) && !Blank(trimmed.back())), detail);
    const size_t at = text.find(trimmed);
    FUZZ_CHECK(at != std::basic_string<CharT>::npos, detail);
    for (size_t i = 0; i < text.size(); ++i) {
        if (i < at || i >= at + trimmed.size()) FUZZ_CHECK(Blank(text[i]), detail);
    }
    if (trimmed.empty()) {
        for (CharT c : text) FUZZ_CHECK(Blank(c), detail);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string sub = in.ConsumeRandomLengthString(8);
    const std::string text = in.ConsumeRandomLengthString(256);
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t start = PickNumber(in, length);
    const std::int64_t count = PickNumber(in, length);
    CheckAll(text, sub, start, count);

    // Copy as the annotation pass calls it: from a 32-bit start column up to the colon.
    const std::int64_t column = in.ConsumeIntegral<std::int32_t>();
    CheckAll(text, sub, column, length - column);

    // UTF-16: the same text, its top bytes turned into code units far above 255.
    std::u16string wide;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        wide += static_cast<char16_t>(byte >= 0xE0 ? (byte << 8) | byte : byte);
    }
    CheckAll(wide, std::u16string(sub.begin(), sub.end()), start, count);
    return 0;
}
