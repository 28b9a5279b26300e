// The conversions of vcl/unicode.h through the system, in the double-byte ANSI code page 932
// (Shift_JIS), which the binary's Wine server takes from its Japanese locale.
#include "vcl/unicode.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Two bytes for each of these characters, a lead byte and a trail byte that may look like
// ASCII (0x7B is "{").
TEST(CodePage932, AnsiConversionsSplitNoCharacter) {
    ASSERT_EQ(GetACP(), 932u) << "run on the server started in a Japanese locale";
    const std::string ansi =
        "a\x93\xfa\x96\x7b"
        "b\x8c\xea"
        "cd\x82\xcc\x92\x6c";
    const std::u16string wide = u"a\u65e5\u672cb\u8a9ecd\u306e\u5024";
    EXPECT_EQ(vcl::AnsiToUnicode(ansi), wide);
    EXPECT_EQ(vcl::UnicodeToAnsi(wide), ansi);
    for (size_t limit = 4; limit <= 9; ++limit) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(vcl::detail::AnsiToUnicodeInPieces(ansi, limit), wide);
        EXPECT_EQ(vcl::detail::UnicodeToAnsiInPieces(wide, limit), ansi);
    }
    // A cut ends before the character that it would split, and nowhere else.
    struct Case {
        size_t limit;
        size_t end;
    };
    for (const Case c :
         {Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3}, Case{5, 5}, Case{6, 6}, Case{7, 6},
          Case{8, 8}, Case{9, 9}, Case{10, 10}, Case{11, 10}, Case{12, 12}, Case{13, 12}}) {
        EXPECT_EQ(vcl::AnsiCutEnd(ansi, c.limit), c.end) << "limit " << c.limit;
    }
    // A character that 932 lacks, or has only a look-alike of, becomes "?".
    EXPECT_EQ(vcl::UnicodeToAnsi(u"\u00e9\ud55c\uff12"), "??\x82\x51");
}

}  // namespace
