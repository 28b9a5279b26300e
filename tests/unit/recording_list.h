// Line lists that record when their updates are suspended and resumed, and can be made to
// fail either step, as a memo's read of its control or its write-back can.
#pragma once

#include <vector>

#include "vcl/classes.h"
#include "vcl/exceptions.h"

namespace unittest {

// Adds the record of updates to any line list.
template <class Lines>
class RecordingUpdates : public Lines {
public:
    using Lines::Lines;

    std::vector<bool> states;  // true for each suspend, false for each resume
    bool failSuspend = false;
    bool failResume = false;

protected:
    void SetUpdateState(bool updating) override {
        states.push_back(updating);
        if (updating && failSuspend) throw vcl::EStringListError(u"cannot suspend");
        if (!updating && failResume) throw vcl::EStringListError(u"write-back failed");
    }
};

template <class CharT>
using RecordingList = RecordingUpdates<vcl::TStringList<CharT>>;

}  // namespace unittest
