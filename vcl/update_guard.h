// An update of a line list that ends however its scope is left, without hiding the first
// error. Ending an update may write the lines back (a memo's text into its control), and
// that write can fail too.
//
//     vcl::UpdateGuard update(lines);   // BeginUpdate
//     ... work that may throw ...
//     update.End();                     // EndUpdate; a failed write-back reaches the caller
//
// When an error leaves the scope before End(), the destructor ends the update and swallows
// what EndUpdate throws: the error already leaving is the one to report.
#pragma once

#include "vcl/classes.h"

namespace vcl {

template <class CharT>
class UpdateGuard {
public:
    explicit UpdateGuard(TStrings<CharT>& lines) : lines_(lines) { lines_.BeginUpdate(); }
    ~UpdateGuard() {
        if (!active_) return;
        try {
            lines_.EndUpdate();
        } catch (...) {  // NOLINT(bugprone-empty-catch): the error already leaving wins
        }
    }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

    // The normal path's end. The update counts as ended even when EndUpdate throws, so the
    // destructor does not end it a second time.
    void End() {
        active_ = false;
        lines_.EndUpdate();
    }

private:
    TStrings<CharT>& lines_;
    bool active_ = true;
};

}  // namespace vcl
