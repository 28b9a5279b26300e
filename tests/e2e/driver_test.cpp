// The driver itself where the system calls back into it: an error inside a window search
// must come out of the search, not unwind through the system's frames. Allocation fails on
// request here, the one error such a callback can meet.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/e2e/driver.h"
#include "tests/e2e/fixtures.h"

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

}  // namespace
}  // namespace e2e
