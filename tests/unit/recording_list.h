// A string list that records when its updates are suspended and resumed, and can be made to
// fail either step, as a memo's read of its control or its write-back can.
#pragma once

#include <vector>

#include "vcl/classes.h"
#include "vcl/exceptions.h"

namespace unittest {

template <class CharT>
class RecordingList : public vcl::TStringList<CharT> {
public:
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

}  // namespace unittest
