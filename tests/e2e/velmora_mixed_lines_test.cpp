// The huge press of velmora_huge_test.cpp on about 10 MB of mixed lines, on a server of its
// own so that it runs beside the other huge texts.
#include <gtest/gtest.h>

#include "tests/e2e/huge_press.h"
#include "tests/texts/annotator_lines.h"

namespace e2e {
namespace {

// About 10 MB of UTF-16: lines from empty to thousands of characters, with surrogate pairs.
TEST(VelmoraHuge, MixedLinesWithSurrogatePairs) {
    ExpectPressGivesNativeResult(texts::MakeMixedLines(5000000));
}

}  // namespace
}  // namespace e2e
