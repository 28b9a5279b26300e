// Cost of one press of the annotator's button without a window: the annotation pass on an
// in-memory line list, for 10,000 and 100,000 lines. Prints the best of several runs, the
// growth from the smaller to the larger list (10 means linear) and, as a baseline from the
// same run, the cost of merely reading every line once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "annotator/annotation_pass.h"
#include "tests/texts/annotator_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double pass;
    double read;
};

Figures Measure(int count, int repeats) {
    const std::vector<std::u16string> source = texts::MakeBoxLines(count);
    Figures best{1e300, 1e300};
    for (int r = 0; r < repeats; ++r) {
        vcl::TStringList<char16_t> lines;
        for (const auto& line : source) lines.Add(line);

        auto start = Clock::now();
        size_t characters = 0;
        for (int i = 0; i < lines.Count(); ++i) characters += lines.Get(i).size();
        best.read = std::min(best.read, Millis(Clock::now() - start));
        if (characters == 0) std::abort();

        start = Clock::now();
        annotator::AnnotateLines(lines, u"1");
        best.pass = std::min(best.pass, Millis(Clock::now() - start));

        int tagged = 0;
        for (int i = 0; i < lines.Count(); ++i) tagged += texts::LooksTagged(lines.Get(i)) ? 1 : 0;
        if (tagged != texts::ExpectedReplacements(count)) {
            std::fprintf(stderr, "pass replaced %d of %d lines, expected %d\n", tagged, count,
                         texts::ExpectedReplacements(count));
            std::exit(1);
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int sizes[] = {10000, 100000};
    Figures figures[2];
    std::printf("annotation pass on an in-memory line list, best of %d runs\n", repeats);
    std::printf("%10s %12s %14s %12s %10s\n", "lines", "pass ms", "us per line", "read ms",
                "pass/read");
    for (int k = 0; k < 2; ++k) {
        figures[k] = Measure(sizes[k], repeats);
        std::printf("%10d %12.2f %14.3f %12.2f %10.1f\n", sizes[k], figures[k].pass,
                    1000.0 * figures[k].pass / sizes[k], figures[k].read,
                    figures[k].pass / figures[k].read);
    }
    std::printf("growth for 10x the lines: %.2f (10 = linear)\n",
                figures[1].pass / figures[0].pass);
    return 0;
}
