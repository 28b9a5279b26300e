// The update guard of vcl/update_guard.h on a line list whose resume (the write-back of a
// memo) fails: which error reaches the caller, and that every update ends once.
#include "vcl/update_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "recording_list.h"
#include "vcl/exceptions.h"

namespace {

// A resume throws while failResume is set.
using ResumeFailingList = unittest::RecordingList<char16_t>;

TEST(UpdateGuard, OnTheNormalPathAFailedEndReachesTheCaller) {
    ResumeFailingList list;
    list.failResume = true;
    {
        vcl::UpdateGuard update(list);
        EXPECT_TRUE(list.Updating());
        list.Add(u"line");
        EXPECT_THROW(update.End(), vcl::EStringListError);
        EXPECT_FALSE(list.Updating());
    }
    // The destructor does not try a second time.
    EXPECT_EQ(list.states, (std::vector<bool>{true, false}));
}

TEST(UpdateGuard, WhenAnErrorLeavesTheFirstErrorWins) {
    for (const bool resumeFails : {false, true}) {
        SCOPED_TRACE(resumeFails ? "resume fails" : "resume works");
        ResumeFailingList list;
        list.failResume = resumeFails;
        try {
            vcl::UpdateGuard update(list);
            throw std::runtime_error("scan failed");
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "scan failed");
        } catch (...) {
            ADD_FAILURE() << "another error than the scan's came out";
        }
        EXPECT_FALSE(list.Updating());
        EXPECT_EQ(list.states, (std::vector<bool>{true, false}));
    }
}

TEST(UpdateGuard, NestedGuardsResumeOnlyAtTheOutermost) {
    ResumeFailingList list;
    vcl::UpdateGuard outer(list);
    {
        vcl::UpdateGuard inner(list);
        inner.End();
    }
    EXPECT_TRUE(list.Updating());
    // An inner guard left by an error ends its own level only.
    try {
        vcl::UpdateGuard inner(list);
        throw std::runtime_error("inner");
    } catch (const std::runtime_error&) {}
    EXPECT_TRUE(list.Updating());
    EXPECT_EQ(list.states, (std::vector<bool>{true}));
    list.failResume = true;
    EXPECT_THROW(outer.End(), vcl::EStringListError);
    EXPECT_FALSE(list.Updating());
    EXPECT_EQ(list.states, (std::vector<bool>{true, false}));
}

}  // namespace
