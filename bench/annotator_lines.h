// The text that the annotator benchmarks work on: lines as a user would paste them, most
// with a GUID before a colon, some with other text before one, some without any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Deterministic, so that every run and both levels see the same text. Every GUID line
// tags without error; about nine lines in ten are GUID lines.
inline std::vector<std::u16string> MakeBoxLines(int count) {
    static const char16_t kHex[] = u"0123456789abcdef";
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    std::vector<std::u16string> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string decimal = std::to_string(i);
        const std::u16string number(decimal.begin(), decimal.end());
        if (i % 10 == 3) {
            lines.push_back(u"Section " + number + u" without any mark in it");
            continue;
        }
        if (i % 10 == 7) {
            lines.push_back(u"name " + number + u": a value that holds no GUID");
            continue;
        }
        std::u16string guid;
        for (int k = 0; k < 32; ++k) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            guid += kHex[(state >> 59) & 15];
            if (k == 7 || k == 11 || k == 15 || k == 19) guid += u'-';
        }
        if (i % 2 == 0) guid = u"{" + guid + u"}";
        lines.push_back(u"  " + guid + u"\t: Registered entry number " + number + u"  ");
    }
    return lines;
}

// Lines that a pass over MakeBoxLines(count) replaces.
inline int ExpectedReplacements(int count) {
    int replaced = 0;
    for (int i = 0; i < count; ++i) replaced += (i % 10 != 3 && i % 10 != 7) ? 1 : 0;
    return replaced;
}

// A replaced line begins with its tag: RFC..., MSFT, RES! or NCS, then " {".
inline bool LooksTagged(const std::u16string& line) {
    const size_t brace = line.find(u" {");
    return brace == 6 || brace == 7;
}

}  // namespace bench
