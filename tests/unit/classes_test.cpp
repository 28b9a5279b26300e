// The string lists of vcl/classes.h: the plain list, and the update counter that every line
// list shares.
#include "vcl/classes.h"

#include <gtest/gtest.h>

#include <vector>

#include "recording_list.h"

namespace {

using UpdateRecordingList = unittest::RecordingList<char>;

TEST(TStringList, KeepsOrderAndDuplicatesAndChecksIndexes) {
    vcl::TStringList<char> list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.Add("b"), 2);
    list.Put(1, "c");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0] + list[1] + list[2], "bcb");
    EXPECT_THROW(list.Get(3), vcl::EStringListError);
    EXPECT_THROW(list.Get(-1), vcl::EStringListError);
    EXPECT_THROW(list.Put(3, "x"), vcl::EStringListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStrings, UpdatesNestByACounter) {
    UpdateRecordingList list;
    list.BeginUpdate();
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_TRUE(list.Updating());
    list.EndUpdate();
    EXPECT_FALSE(list.Updating());
    // An unmatched EndUpdate changes nothing and does not resume twice.
    list.EndUpdate();
    EXPECT_EQ(list.states, (std::vector<bool>{true, false}));

    // A suspend that fails leaves nothing suspended, so the next BeginUpdate tries again.
    UpdateRecordingList failing;
    failing.failSuspend = true;
    EXPECT_THROW(failing.BeginUpdate(), vcl::EStringListError);
    EXPECT_FALSE(failing.Updating());
    failing.failSuspend = false;
    failing.BeginUpdate();
    EXPECT_EQ(failing.states, (std::vector<bool>{true, true}));
}

}  // namespace
