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

}  // namespace
