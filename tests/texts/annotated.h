// What the annotation pass makes of a text's lines, run here over a plain string list: the
// result that velmora's box must hold after a press, for the tests and benchmarks that
// compare the real program with it.
#pragma once

#include <string>
#include <vector>

#include "annotator/annotation_pass.h"
#include "vcl/classes.h"

namespace texts {

// The lines after a pass at start column 1.
inline std::vector<std::u16string> Annotated(const std::vector<std::u16string>& lines) {
    vcl::TStringList<char16_t> list;
    for (const auto& line : lines) list.Add(line);
    annotator::AnnotateLines(list, u"1");
    std::vector<std::u16string> result;
    result.reserve(lines.size());
    for (int i = 0; i < list.Count(); ++i) result.push_back(list.Get(i));
    return result;
}

}  // namespace texts
