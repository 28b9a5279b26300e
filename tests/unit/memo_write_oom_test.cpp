// The memo's write-back (vcl/memo_write.h) when memory runs out: the k-th allocation of the
// write-back fails, for every k, until it gets through without one, in the plan, in the
// runs' and the whole text's joining, and in the box's own writes. Each time the box must
// hold the whole new text, with no error, or exactly its text as read, with an error that
// says so. The allocator that fails is failing_allocator.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/failing_allocator.h"
#include "tests/unit/memo_box.h"
#include "vcl/exceptions.h"
#include "vcl/memo_write.h"
#include "vcl/textlines.h"
#include "vcl/unicode.h"

using failing_allocator::countdown;
using failing_allocator::failed;

namespace {

using TextLines = vcl::TextLines<char16_t>;

TEST(WriteBackMemoOutOfMemory, TheBoxHoldsTheNewTextOrItsOwnAndTheMessageSaysWhich) {
    std::u16string before;
    for (int i = 0; i < 2000; ++i) before += u"line " + vcl::IntToStr<char16_t>(i) + u"\r\n";
    const struct {
        const char* what;
        std::function<void(TextLines&)> change;
    } cases[] = {
        {"two runs replaced",
         [](TextLines& l) {
             l.Put(2, u"two\r");
             l.Put(1500, u"fifteen hundred");
         }},
        {"cleared and added (one whole write)",
         [](TextLines& l) {
             l.Clear();
             l.Add(u"one");
             l.Add(u"two\n");
         }},
        {"every line replaced (one whole write)",
         [](TextLines& l) {
             for (int i = 0; i < l.Count(); ++i) l.Put(i, std::u16string(u"new\0", 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextLines lines(before);
        c.change(lines);
        TextLines copy = lines;
        const std::u16string after = vcl::TakeBoxText(copy);
        int kept = 0;
        for (long k = 1;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k));
            TextLines press = lines;
            unittest::MemoBox box(before);
            std::u16string error;
            failed = false;
            countdown = k;
            try {
                vcl::WriteBackMemo(box, std::move(press), -1, vcl::LineSource::Utf16);
            } catch (const vcl::Exception& e) {
                countdown = 0;
                error = e.Message();
            }
            countdown = 0;
            if (error.empty()) {
                ASSERT_TRUE(box.text == after);
                if (!failed) break;
            } else {
                ++kept;
                ASSERT_TRUE(failed);
                ASSERT_TRUE(box.text == before);
                // No memory to make the text: the box was never touched. Else the box ran
                // out of memory in a write, and the text read was put back.
                if (box.calls.empty()) {
                    ASSERT_TRUE(error == vcl::kNoMemoryHeldAsBefore) << vcl::Utf16ToUtf8(error);
                } else {
                    ASSERT_TRUE(box.threw);
                    ASSERT_TRUE(error == vcl::kNotWrittenHeldAsBefore) << vcl::Utf16ToUtf8(error);
                }
            }
        }
        EXPECT_GT(kept, 0);
    }
}

// Put and Add keep the lines as they were when the block cannot grow: the k-th allocation
// fails, for every k, in a sequence that grows the block from its first line (every line
// replaced, one twice, lines added) and again from nothing after a Clear. After the failure
// the table goes on from where it was, and ends as it would have without one.
TEST(TextLinesOutOfMemory, PutAndAddKeepTheLinesAsTheyWereWhenTheBlockCannotGrow) {
    std::u16string before;
    for (int i = 0; i < 300; ++i) before += u"line " + vcl::IntToStr<char16_t>(i) + u"\r\n";
    using Step = std::function<void(TextLines&)>;
    std::vector<Step> steps;
    // Texts of up to seven characters live in the string itself: only the table allocates.
    for (int i = 0; i < 300; ++i) {
        steps.push_back([i](TextLines& l) { l.Put(i, u"n" + vcl::IntToStr<char16_t>(i)); });
    }
    steps.push_back([](TextLines& l) { l.Put(7, u"again"); });
    for (int i = 0; i < 40; ++i) steps.push_back([](TextLines& l) { l.Add(u"added"); });
    steps.push_back([](TextLines& l) { l.Clear(); });
    for (int i = 0; i < 200; ++i) steps.push_back([](TextLines& l) { l.Add(u"after"); });

    // What the table holds after each number of steps, without a failure.
    std::vector<std::u16string> texts;
    {
        TextLines lines(before);
        texts.push_back(lines.Text());
        for (const Step& step : steps) {
            step(lines);
            texts.push_back(lines.Text());
        }
    }
    int failures = 0;
    for (long k = 1;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        TextLines lines(before);
        size_t done = 0;
        failed = false;
        countdown = k;
        try {
            for (; done < steps.size(); ++done) steps[done](lines);
        } catch (const std::bad_alloc&) {}
        countdown = 0;
        if (!failed) break;
        ++failures;
        ASSERT_LT(done, steps.size());
        ASSERT_TRUE(lines.Text() == texts[done]) << "failed in step " << done;
        ASSERT_EQ(lines.Size(), texts[done].size());
        for (; done < steps.size(); ++done) steps[done](lines);
        ASSERT_TRUE(lines.Text() == texts.back());
    }
    EXPECT_GT(failures, 0);
}

// Where the block holds the lines in order with room for the whole text, or the text as
// read may go and has room, the join needs no allocation: a press holds no third text.
// Where neither has room, it needs one, which the allocator that fails shows.
TEST(TakeBoxTextOutOfMemory, NeedsNoAllocationWhereThereIsRoom) {
    std::u16string before;
    for (int i = 0; i < 2000; ++i) {
        before += u"entry " + vcl::IntToStr<char16_t>(i) + u": registered\r\n";
    }
    const auto grow = [](const TextLines& l, int i) {
        return u"TAG " + std::u16string(l.Line(i)) + u" and more";
    };
    const struct {
        const char* what;
        std::function<void(TextLines&)> change;
        TextLines::Read read;
        bool allocates;
    } cases[] = {
        {"every line replaced in order: the block holds the text",
         [&](TextLines& l) {
             for (int i = 0; i < l.Count(); ++i) l.Put(i, grow(l, i));
         },
         TextLines::Read::Keep, false},
        {"8 in 10 lines grow, in order: the block made room for the whole text",
         [&](TextLines& l) {
             for (int i = 0; i < l.Count(); ++i) {
                 if (i % 10 != 3 && i % 10 != 7) l.Put(i, grow(l, i));
             }
         },
         TextLines::Read::Free, false},
        {"8 in 10 lines shrink: the text as read is the room",
         [](TextLines& l) {
             for (int i = 0; i < l.Count(); ++i) {
                 if (i % 10 != 3 && i % 10 != 7) l.Put(i, u"TAG");
             }
         },
         TextLines::Read::Free, false},
        {"cleared and added: the block holds the text",
         [](TextLines& l) {
             l.Clear();
             for (int i = 0; i < 3000; ++i) l.Add(u"a line added to the box");
         },
         TextLines::Read::Free, false},
        {"lines shrink, the text as read kept: a new string",
         [](TextLines& l) {
             for (int i = 0; i < l.Count(); i += 2) l.Put(i, u"TAG");
         },
         TextLines::Read::Keep, true},
        {"lines replaced the last first: a new string",
         [&](TextLines& l) {
             for (int i = l.Count() - 1; i >= 0; --i) l.Put(i, grow(l, i));
         },
         TextLines::Read::Free, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextLines lines(before);
        c.change(lines);
        TextLines copy = lines;
        const std::u16string after = vcl::TakeBoxText(copy);
        failed = false;
        countdown = 1;
        std::u16string text;
        try {
            text = vcl::TakeBoxText(lines, vcl::LineSource::Utf16, c.read);
        } catch (const std::bad_alloc&) {}
        countdown = 0;
        EXPECT_EQ(failed, c.allocates);
        if (!c.allocates) {
            EXPECT_TRUE(text == after);
        }
    }
}

}  // namespace
