// The driver itself. Where the system calls back into it: an error inside a window search
// must come out of the search, not unwind through the system's frames. Allocation fails on
// request here, the one error such a callback can meet. And its read of a box in pieces,
// which must join to the box's text exactly wherever the pieces are cut.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/e2e/fixtures.h"
#include "tools/driver/driver.h"

namespace {
std::atomic<bool> failNextAllocation{false};
}  // namespace

void* operator new(std::size_t size) {
    if (failNextAllocation.exchange(false)) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// GCC takes the block that these replacements free for one of the operator new it knows,
// not the malloc'ed one of ours above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace e2e {
namespace {

TEST(Driver, AnErrorInsideTheWindowSearchComesOutOfIt) {
    Process program = Process::Start(VelmoraExe());
    ASSERT_NE(WaitForProgramWindows(program).main, nullptr);

    // The search's first allocation is the one for the first window it finds.
    failNextAllocation = true;
    EXPECT_THROW(program.TopLevelWindows(), std::bad_alloc);
    EXPECT_FALSE(failNextAllocation) << "no allocation failed";
    failNextAllocation = false;
    EXPECT_FALSE(program.TopLevelWindows().empty());
}

TEST(Driver, ReadingByCopyingJoinsItsPiecesToTheWholeText) {
    Process program = Process::Start(VelmoraExe());
    const ProgramWindows windows = WaitForProgramWindows(program);
    ASSERT_NE(windows.main, nullptr);
    const HWND memo = WaitForMemoAndButton(windows.main).memo;
    ASSERT_NE(memo, nullptr);

    EXPECT_EQ(ReadTextByCopying(memo), L"") << "an empty box";
    // Pieces of 1 and 7 cut CR LF pairs and surrogate pairs apart; the others end at,
    // just before and past the end of the text.
    std::wstring text;
    for (int i = 0; i < 40; ++i) text += L"line " + std::to_wstring(i) + L" \U0001F600\r\n";
    text += L"no line break at the end";
    SetText(memo, text);
    Send(memo, EM_SETSEL, 3, 9);
    for (const size_t pieceSize :
         {size_t{1}, size_t{7}, text.size() - 1, text.size(), text.size() + 1}) {
        const std::wstring read = ReadTextByCopying(memo, pieceSize);
        EXPECT_TRUE(read == text) << "pieces of " << pieceSize << ": " << WideToUtf8(read);
    }
    DWORD start = 0;
    DWORD end = 0;
    Send(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 9u);
    EXPECT_THROW(ReadTextByCopying(memo, 0), std::invalid_argument);
}

}  // namespace
}  // namespace e2e
