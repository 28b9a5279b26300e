// Huge texts through the real velmora, pasted and pressed (huge_press.h): 200,000 lines,
// and one line of a million characters. A write-back that loses, cuts or reorders text, or
// splits a surrogate pair, fails here. The sizes take a minute or so each;
// bench/huge_bench.sh goes on to a million lines and a 50 MB text. The mixed lines, about
// as long as both together, are in velmora_mixed_lines_test.cpp, on a server of their own.
#include <gtest/gtest.h>

#include "tests/e2e/huge_press.h"
#include "tests/texts/annotator_lines.h"

namespace e2e {
namespace {

TEST(VelmoraHuge, TwoHundredThousandLines) {
    ExpectPressGivesNativeResult(texts::MakeBoxLines(200000));
}

TEST(VelmoraHuge, OneLineOfAMillionCharacters) {
    ExpectPressGivesNativeResult({texts::MakeLongLine(1000000)});
}

}  // namespace
}  // namespace e2e
