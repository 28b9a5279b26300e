// The annotator's one command: rewrite, in place, every line whose text before its first
// colon is a GUID as "tag {GUID} trailing text". Works on any line list, so the window's
// click handler is a one-line adapter and the pass is testable without a window.
#pragma once

#include "vcl/classes.h"
#include "vcl/sysutils.h"

namespace annotator {

// One pass over lines, first to last. startColumnText is the 1-based column where the GUID
// begins; it is converted only when a line with a colon is reached, and a text that is no
// integer throws vcl::EConvertError naming it whole. A GUID whose digits cannot be read
// throws too; lines replaced before the error stay replaced. Updates on lines are
// suspended for the whole pass and resumed also after an error.
void AnnotateLines(vcl::TStrings<char16_t>& lines, const vcl::UnicodeString& startColumnText);

}  // namespace annotator
