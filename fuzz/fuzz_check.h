// What the fuzz targets share: a check that stops the run with a message, so that a broken
// property is a finding like a crash, and the rendering of texts in that message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vcl/unicode.h"

namespace fuzz {

inline std::string Show(std::string_view text) { return std::string(text); }
inline std::string Show(std::u16string_view text) { return vcl::Utf16ToUtf8(text); }

[[noreturn]] inline void Fail(const char* file, int line, const char* what,
                              const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, what, detail.c_str());
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail) \
    ((cond) ? void(0) : ::fuzz::Fail(__FILE__, __LINE__, #cond, (detail)))
