// The edit box's line split and join: text to lines to text gives the text back, no line
// holds a line break, and replacing one line changes that line's characters only.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "vcl/textlines.h"

namespace {

template <class CharT>
void Check(const std::basic_string<CharT>& text, size_t pick,
           const std::basic_string<CharT>& line) {
    const std::basic_string<CharT> crlf = {CharT('\r'), CharT('\n')};
    const std::string detail = "text of " + std::to_string(text.size());

    vcl::TextLines<CharT> lines{std::basic_string_view<CharT>(text)};
    FUZZ_CHECK(lines.Text() == text, detail);

    // One line per CR LF, and one more for characters after the last one.
    size_t breaks = 0;
    for (size_t at = text.find(crlf); at != std::basic_string<CharT>::npos;
         at = text.find(crlf, at + 2)) {
        ++breaks;
    }
    const bool openLast = !text.empty() && !(text.size() >= 2 && text.ends_with(crlf));
    FUZZ_CHECK(static_cast<size_t>(lines.Count()) == breaks + (openLast ? 1 : 0), detail);

    std::basic_string<CharT> joined;
    for (int i = 0; i < lines.Count(); ++i) {
        FUZZ_CHECK(lines.Get(i).find(crlf) == std::basic_string<CharT>::npos, detail);
        joined += lines.Get(i);
        if (i + 1 < lines.Count() || !openLast) joined += crlf;
    }
    FUZZ_CHECK(joined == text, detail);

    if (lines.Count() == 0 || line.find(crlf) != std::basic_string<CharT>::npos) return;
    const int index = static_cast<int>(pick % static_cast<size_t>(lines.Count()));
    const std::basic_string<CharT> before = lines.Text();
    const size_t end = lines.EndOffset(index);
    const size_t begin = end - lines.Get(index).size();
    lines.Put(index, line);
    const std::basic_string<CharT> expected = before.substr(0, begin) + line + before.substr(end);
    FUZZ_CHECK(lines.Text() == expected, detail + ", line " + std::to_string(index));
    // Split again, the text has as many lines, unless the last line had no break and is
    // now empty: then it is no line at all, as in the edit box.
    const bool vanished = openLast && line.empty() && index + 1 == lines.Count();
    const int again = vcl::TextLines<CharT>(std::basic_string_view<CharT>(expected)).Count();
    FUZZ_CHECK(again == lines.Count() - (vanished ? 1 : 0), detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const size_t pick = in.ConsumeIntegral<std::uint16_t>();
    const std::string line = in.ConsumeRandomLengthString(64);
    const std::string text = in.ConsumeRemainingBytesAsString();
    Check(text, pick, line);
    Check(std::u16string(text.begin(), text.end()), pick, std::u16string(line.begin(), line.end()));
    return 0;
}
