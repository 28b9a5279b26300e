// The lister's key scan (lister/scan_root.h) when the registry changes under it, and on
// symbolic links. The changes are real: hooks of the registry wrapper call back into the
// test between two of the wrapper's own calls, and the test changes real keys of the
// prefix. A value that grows on every read is also read through the wrapper alone. The keys
// at the registry's limits are in registry_quiet_test.cpp.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/scan_root.h"
#include "registry_fixture.h"
#include "vcl/classes.h"
#include "vcl/win32/registry.h"
#include "vcl/win32/registry_test_hooks.h"

namespace {

using regtest::Check;
using regtest::Dword;
using regtest::kAfter;
using regtest::kBefore;
using regtest::kCannotOpen;
using regtest::KeyTree;
using regtest::kFaulty;
using regtest::kNotAString;
using regtest::Letters;
using regtest::Line;
using regtest::Scan;
using regtest::ScanResult;

// One action, run the first time the wrapper reaches the given point.
struct Fault : vcl::RegistryTestHooks {
    enum class Point { AfterCount, AfterListing, BeforeDataRead };
    Point point;
    std::function<void()> action;
    // Data reads to let pass before acting, so that the keys before the faulty one read
    // as usual.
    int readsToSkip = 0;
    bool done = false;

    Fault(Point p, std::function<void()> a, int skip = 0)
        : point(p), action(std::move(a)), readsToSkip(skip) {}

    void Reached(Point p) {
        if (done || p != point) return;
        done = true;
        action();
    }
    void AfterCount(DWORD) override { Reached(Point::AfterCount); }
    void AfterListing(const vcl::TStrings<char>&) override { Reached(Point::AfterListing); }
    void BeforeDataRead(const vcl::AnsiString&, DWORD, DWORD) override {
        if (point == Point::BeforeDataRead && readsToSkip-- > 0) return;
        Reached(Point::BeforeDataRead);
    }
};

// Sorts between kBefore and kFaulty, and is longer than the buffer that names of their
// length are first fetched into.
const std::string kLongName = "{05000000-0000-4000-8000-000000000000}" + std::string(200, 'x');

// Three keys in listing order; the middle one is the one that changes.
void MakeThreeKeys(KeyTree& tree, const std::string& below = "") {
    const std::string prefix = below.empty() ? "" : below + "\\";
    tree.SetString(prefix + kBefore, "", "before");
    tree.SetString(prefix + kFaulty, "", "original text");
    tree.SetString(prefix + kAfter, "", "after");
}

TEST(ScanRootFaults, DefaultValueChangesBetweenItsSizeQueryAndItsRead) {
    const std::string grownText = Letters(5000);
    struct Case {
        const char* what;
        DWORD type;  // REG_NONE: the value is deleted
        std::string data;
        std::string shown;
    };
    const Case cases[] = {
        {"deleted", REG_NONE, "", kNotAString},
        {"a number", REG_DWORD, Dword(7), kNotAString},
        {"grown raw data", REG_BINARY, std::string(5000, '\x01'), kNotAString},
        {"shrunk raw data", REG_BINARY, "\x01\x02", kNotAString},
        {"empty raw data", REG_BINARY, "", ""},
        {"a list of strings", REG_MULTI_SZ, std::string("a\0b\0\0", 5), kNotAString},
        {"a grown string", REG_SZ, grownText + '\0', grownText.substr(0, 100) + "..."},
        {"a shrunk string", REG_SZ, std::string("ab\0", 3), "ab"},
        {"an empty string", REG_SZ, "", ""},
        {"an expandable string", REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 9), "%TEMP%\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyTree tree;
        MakeThreeKeys(tree);
        const HKEY writer = tree.Create(kFaulty);
        Fault fault(
            Fault::Point::BeforeDataRead,
            [&] {
                if (c.type == REG_NONE) {
                    Check(RegDeleteValueA(writer, ""), "deleting the default value");
                } else {
                    tree.SetValue(kFaulty, "", c.type, c.data);
                }
            },
            1);
        const ScanResult result = Scan(tree.Root(), &fault);
        EXPECT_TRUE(fault.done);
        EXPECT_EQ(result.lines,
                  (std::vector<std::string>{Line(kBefore, "before"), Line(kFaulty, c.shown),
                                            Line(kAfter, "after")}));
        EXPECT_FALSE(result.keyLeftOpen);
    }
}

TEST(ScanRootFaults, KeysChangeBetweenTheListingAndTheOpening) {
    struct Case {
        const char* what;
        Fault::Point point;
        // Below the tree's root; the keys live under "Root".
        std::function<void(KeyTree&)> change;
        std::vector<std::string> lines;
    };
    const std::string root = "Root";
    const Case cases[] = {
        {"a listed key is deleted",
         Fault::Point::AfterListing,
         [&](KeyTree& t) {
             Check(RegDeleteTreeA(t.Create(root), kFaulty.c_str()), "deleting a key");
         },
         {Line(kBefore, "before"), Line(kFaulty, kCannotOpen), Line(kAfter, "after")}},
        {"a listed key has every right taken away",
         Fault::Point::AfterListing,
         [&](KeyTree& t) { t.Allow(root + "\\" + kFaulty, 0); },
         {Line(kBefore, "before"), Line(kFaulty, kCannotOpen), Line(kAfter, "after")}},
        {"the scan root is deleted",
         Fault::Point::AfterListing,
         [&](KeyTree& t) {
             Check(RegDeleteTreeA(t.Create(""), root.c_str()), "deleting the root");
         },
         {Line(kBefore, kCannotOpen), Line(kFaulty, kCannotOpen), Line(kAfter, kCannotOpen)}},
        // The names are a snapshot: a key added after the listing gets no line.
        {"a key is added",
         Fault::Point::AfterListing,
         [&](KeyTree& t) {
             t.SetString(root + "\\{05000000-0000-4000-8000-000000000000}", "", "new");
         },
         {Line(kBefore, "before"), Line(kFaulty, "original text"), Line(kAfter, "after")}},
        // The number of subkeys is taken once, before the names are fetched: a key removed
        // in between shortens the listing, and the names after it move up.
        {"a key is deleted after the count",
         Fault::Point::AfterCount,
         [&](KeyTree& t) {
             Check(RegDeleteTreeA(t.Create(root), kFaulty.c_str()), "deleting a key");
         },
         {Line(kBefore, "before"), Line(kAfter, "after")}},
        // A key added in between pushes the last name out of the counted listing.
        {"a key is added after the count",
         Fault::Point::AfterCount,
         [&](KeyTree& t) {
             t.SetString(root + "\\{05000000-0000-4000-8000-000000000000}", "", "new");
         },
         {Line(kBefore, "before"), Line("{05000000-0000-4000-8000-000000000000}", "new"),
          Line(kFaulty, "original text")}},
        // Longer than the longest name when the key was counted, which sized the buffer:
        // the buffer grows, and the name comes whole.
        {"a key with a longer name is added after the count",
         Fault::Point::AfterCount,
         [&](KeyTree& t) { t.SetString(root + "\\" + kLongName, "", "long name"); },
         {Line(kBefore, "before"), Line(kLongName, "long name"), Line(kFaulty, "original text")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyTree tree;
        MakeThreeKeys(tree, root);
        Fault fault(c.point, [&] { c.change(tree); });
        const ScanResult result = Scan(tree.Path(root), &fault);
        EXPECT_TRUE(fault.done);
        EXPECT_EQ(result.lines, c.lines);
        EXPECT_FALSE(result.keyLeftOpen);
    }
}

// A subkey whose key is deleted while it is open: its handle still reads, or fails to read,
// but the scan goes on with the next key either way.
TEST(ScanRootFaults, KeyDeletedWhileItsValueIsRead) {
    KeyTree tree;
    MakeThreeKeys(tree);
    Fault fault(
        Fault::Point::BeforeDataRead,
        [&] { Check(RegDeleteTreeA(tree.Create(""), kFaulty.c_str()), "deleting the key"); }, 1);
    const ScanResult result = Scan(tree.Root(), &fault);
    EXPECT_TRUE(fault.done);
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{Line(kBefore, "before"), Line(kFaulty, kNotAString),
                                        Line(kAfter, "after")}));
    EXPECT_FALSE(result.keyLeftOpen);
}

// A value that has grown again each time it is read, as a registry that answers "more
// data" to every read: the read gives up after its bound with an error
// (TRegistry.ReadStringGivesUpOnAValueThatGrowsAtEveryRead), which the scan shows as its
// marker before it goes on.
TEST(ScanRootFaults, MoreDataOnEveryRead) {
    KeyTree tree;
    MakeThreeKeys(tree);
    regtest::GrowingValue grower(tree, kFaulty, 1);
    const ScanResult result = Scan(tree.Root(), &grower);
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{Line(kBefore, "before"), Line(kFaulty, kNotAString),
                                        Line(kAfter, "after")}));
    EXPECT_FALSE(result.keyLeftOpen);
}

TEST(ScanRootFaults, SymbolicLinkKeys) {
    KeyTree tree;
    tree.SetString("Target", "", "value of the target");
    tree.SetString("Target\\{00000000-0000-4000-8000-0000000000aa}", "", "below the target");
    const std::string root = "Root";
    tree.SetString(root + "\\" + kBefore, "", "before");
    tree.CreateLink(root + "\\{10000000-0000-4000-8000-000000000000}", tree.FullPath("Target"));
    tree.CreateLink(root + "\\{20000000-0000-4000-8000-000000000000}", tree.FullPath("Missing"));
    // A link that leads to itself.
    tree.CreateLink(root + "\\{30000000-0000-4000-8000-000000000000}",
                    tree.FullPath(root + "\\{30000000-0000-4000-8000-000000000000}"));
    tree.SetString(root + "\\{40000000-0000-4000-8000-000000000000}", "", "after");
    tree.CreateLink("LinkedRoot", tree.FullPath("Target"));

    // A link key is opened as the key it leads to.
    EXPECT_EQ(Scan(tree.Path(root)).lines,
              (std::vector<std::string>{
                  Line(kBefore, "before"),
                  Line("{10000000-0000-4000-8000-000000000000}", "value of the target"),
                  Line("{20000000-0000-4000-8000-000000000000}", kCannotOpen),
                  Line("{30000000-0000-4000-8000-000000000000}", kCannotOpen),
                  Line("{40000000-0000-4000-8000-000000000000}", "after"),
              }));
    // So is a scan root that is a link.
    EXPECT_EQ(Scan(tree.Path("LinkedRoot")).lines,
              (std::vector<std::string>{
                  Line("{00000000-0000-4000-8000-0000000000aa}", "below the target")}));
}

}  // namespace
