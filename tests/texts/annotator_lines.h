// The texts that the huge-text tests and the annotator benchmarks work on: lines as a user
// would paste them, most with a GUID before a colon, some with other text before one, some
// without any; a mix of line lengths with characters outside the BMP; one very long line.
// Deterministic, so that every run and every level see the same text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace texts {

namespace detail {

struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    unsigned Next(unsigned bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<unsigned>((state >> 33) % bound);
    }
};

inline std::u16string Number(int i) {
    const std::string decimal = std::to_string(i);
    return std::u16string(decimal.begin(), decimal.end());
}

inline std::u16string Guid(Random& random, bool braces) {
    static const char16_t kHex[] = u"0123456789abcdef";
    std::u16string guid;
    for (int k = 0; k < 32; ++k) {
        guid += kHex[random.Next(16)];
        if (k == 7 || k == 11 || k == 15 || k == 19) guid += u'-';
    }
    return braces ? u"{" + guid + u"}" : guid;
}

}  // namespace detail

// Every GUID line tags without error; about nine lines in ten are GUID lines.
inline std::vector<std::u16string> MakeBoxLines(int count) {
    detail::Random random;
    std::vector<std::u16string> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::u16string number = detail::Number(i);
        if (i % 10 == 3) {
            lines.push_back(u"Section " + number + u" without any mark in it");
        } else if (i % 10 == 7) {
            lines.push_back(u"name " + number + u": a value that holds no GUID");
        } else {
            lines.push_back(u"  " + detail::Guid(random, i % 2 == 0) +
                            u"\t: Registered entry number " + number + u"  ");
        }
    }
    return lines;
}

// Lines of which only one in every thousand holds a GUID (and tags); the others have text
// before a colon that is no GUID, or no colon at all.
inline std::vector<std::u16string> MakeSparseLines(int count) {
    detail::Random random;
    std::vector<std::u16string> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::u16string number = detail::Number(i);
        if (i % 1000 == 500) {
            lines.push_back(detail::Guid(random, true) + u": Registered entry number " + number);
        } else if (i % 2 == 0) {
            lines.push_back(u"name " + number + u": a value that holds no GUID");
        } else {
            lines.push_back(u"Section " + number + u" without any mark in it");
        }
    }
    return lines;
}

// Lines of very different lengths, from empty to some thousands of characters, until
// about totalChars characters: GUID lines whose trailing text holds non-BMP characters
// (surrogate pairs), CJK and accented letters, tabs, plain text.
inline std::vector<std::u16string> MakeMixedLines(size_t totalChars) {
    static const std::u16string kWords[] = {
        u"entry",      u"N\u00e4me",    u"\u4e2d\u6587",         u"\U0001F600",
        u"\U00020BB7", u"value\u00a0x", u"\U0001D11E\U0001D11E", u"tab\there",
    };
    detail::Random random;
    std::vector<std::u16string> lines;
    size_t total = 0;
    for (int i = 0; total < totalChars; ++i) {
        std::u16string line;
        const unsigned kind = random.Next(10);
        if (kind < 6) line = detail::Guid(random, kind % 2 == 0) + u" : ";
        if (kind == 6) line = u"no colon here ";
        // Mostly short, now and then long, rarely very long.
        const unsigned roll = random.Next(100);
        const unsigned words = roll < 90   ? random.Next(12)
                               : roll < 99 ? random.Next(300)
                                           : random.Next(3000);
        for (unsigned w = 0; w < words; ++w) {
            line += kWords[random.Next(8)];
            line += u' ';
        }
        line += detail::Number(i);
        total += line.size() + 2;
        lines.push_back(std::move(line));
    }
    return lines;
}

// One GUID line of the given length, its trailing text a run of text and surrogate pairs.
inline std::u16string MakeLongLine(size_t length) {
    detail::Random random;
    std::u16string line = detail::Guid(random, true) + u": ";
    while (line.size() + 2 <= length) line += (line.size() % 64 == 0) ? u"\U0001F600" : u"ab";
    while (line.size() < length) line += u'z';
    return line;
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

}  // namespace texts
