// The annotation pass when memory runs out: the k-th allocation of the pass fails, for
// every k, until the pass gets through without one. Each time, the out-of-memory error
// must be what leaves the pass, and the list must hold what the error rule leaves: the
// lines before the one being worked on as the full pass makes them, that one and the
// rest as they were. Two lists: the plain string list, and the edit box's line split,
// which the memo holds its lines in during an update. The allocator that fails is
// failing_allocator.cpp.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "annotator/annotation_pass.h"
#include "tests/unit/failing_allocator.h"
#include "vcl/textlines.h"

using failing_allocator::countdown;
using failing_allocator::failed;

namespace {

using Lines = std::vector<std::u16string>;

// The lines of an edit box's text, as the memo keeps them between BeginUpdate and
// EndUpdate: split from the whole text, then replaced one by one.
class BoxLines : public vcl::TStrings<char16_t> {
public:
    void Load(const std::u16string& text) { lines_ = vcl::TextLines<char16_t>(text); }
    int Count() const override { return lines_.Count(); }
    vcl::UnicodeString Get(int index) const override {
        CheckIndex(index);
        return vcl::UnicodeString(lines_.Get(index));
    }
    void Put(int index, vcl::UnicodeString text) override {
        CheckIndex(index);
        lines_.Put(index, std::move(text));
    }
    int Add(vcl::UnicodeString text) override {
        lines_.Add(std::move(text));
        return lines_.Count() - 1;
    }
    void Clear() override { lines_.Clear(); }

private:
    vcl::TextLines<char16_t> lines_;
};

void Fill(vcl::TStringList<char16_t>& list, const Lines& lines) {
    for (const auto& line : lines) list.Add(line);
}
void Fill(BoxLines& list, const Lines& lines) {
    std::u16string text;
    for (const auto& line : lines) text += line + u"\r\n";
    list.Load(text);
}

Lines Read(const vcl::TStrings<char16_t>& list) {
    Lines lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
    return lines;
}

// True when some prefix of the lines is as in done and the rest as in before.
bool PrefixDone(const Lines& lines, const Lines& before, const Lines& done) {
    if (lines.size() != before.size()) return false;
    size_t i = 0;
    while (i < lines.size() && lines[i] == done[i]) ++i;
    for (; i < lines.size(); ++i) {
        if (lines[i] != before[i]) return false;
    }
    return true;
}

struct Case {
    const char* name;
    Lines lines;
    bool endsInError;  // the pass itself fails with the conversion error
};

template <class List>
class AnnotationOutOfMemory : public testing::Test {};
using ListKinds = testing::Types<vcl::TStringList<char16_t>, BoxLines>;
TYPED_TEST_SUITE(AnnotationOutOfMemory, ListKinds);

TYPED_TEST(AnnotationOutOfMemory, EveryFailedAllocationLeavesTheErrorRulesState) {
    const Case cases[] = {
        {"several GUID lines",
         {u"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3: Print spooler", u"no colon here",
          u"  {C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}\t: Clock service ",
          u"{********-****-****-****-************}: template",
          u"{A1B2C3D4-E5F6-D7A8-9B0C-1D2E3F4A5B6C}:two:colons", u"other: text",
          u"{e1d2c3b4-a5f6-5a7b-b8c9-d0e1f2a3b4c5}:"},
         false},
        {"a bad digit on the third GUID line",
         {u"3f2a8c41-7d0e-4b6a-9c12-5e7f80a1b2c3: one",
          u"{C7D1E2F3-A4B5-11C6-8D7E-F8A9B0C1D2E3}: two",
          u"{0A1B2C3D-4E5F-G6A7-EB9C-0D1E2F3A4B5C}: three",
          u"{9A8B7C6D-5E4F-3A2B-F1C0-D9E8F7A6B5C4}: four"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass with memory to spare, for what it leaves.
        TypeParam reference;
        Fill(reference, c.lines);
        bool referenceFailed = false;
        try {
            annotator::AnnotateLines(reference, u"1");
        } catch (const vcl::EConvertError&) {
            referenceFailed = true;
        }
        ASSERT_EQ(referenceFailed, c.endsInError);
        const Lines done = Read(reference);
        ASSERT_NE(done, c.lines);

        long k = 1;
        for (;; ++k) {
            ASSERT_LT(k, 100000) << "the pass never got through";
            SCOPED_TRACE("allocation " + std::to_string(k));
            TypeParam list;
            Fill(list, c.lines);

            enum { kNone, kOutOfMemory, kConversion, kOther } escaped = kNone;
            failed = false;
            countdown = k;
            try {
                annotator::AnnotateLines(list, u"1");
            } catch (const std::bad_alloc&) {
                escaped = kOutOfMemory;
            } catch (const vcl::EConvertError&) {
                escaped = kConversion;
            } catch (...) {
                escaped = kOther;
            }
            countdown = 0;

            const Lines lines = Read(list);
            EXPECT_FALSE(list.Updating());
            if (!failed) {
                // No allocation failed: the pass ran as with memory to spare.
                EXPECT_EQ(escaped, c.endsInError ? kConversion : kNone);
                EXPECT_EQ(lines, done);
                break;
            }
            // Nothing may swallow it or put another error in its place.
            EXPECT_EQ(escaped, kOutOfMemory);
            EXPECT_TRUE(PrefixDone(lines, c.lines, done));
        }
        EXPECT_GT(k, 10) << "the pass should allocate more than this";
    }
}

}  // namespace
