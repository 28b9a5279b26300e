// Replaces the global allocator for the whole binary, so that one chosen allocation fails
// with std::bad_alloc (failing_allocator.h).
#include "tests/unit/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace failing_allocator {

// With countdown at 3, two allocations succeed and the third fails. At 0 or below the count stands
// still.
long countdown = 0;
bool failed = false;

namespace {

void* Allocate(std::size_t size) {
    // The step that fails also leaves countdown at 0, so one setting fails a single allocation and
    // later ones go through again.
    if (countdown > 0 && --countdown == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace
}  // namespace failing_allocator

void* operator new(std::size_t size) { return failing_allocator::Allocate(size); }
void* operator new[](std::size_t size) { return failing_allocator::Allocate(size); }
// Counts down like the throwing form and still sets failed, but reports through null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return failing_allocator::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
