// The global allocator of the out-of-memory tests' binary (failing_allocator.cpp), which
// fails one chosen allocation: a test sets the countdown, runs the code it judges, and
// reads whether an allocation failed.
#pragma once

namespace failing_allocator {

// Allocations left before the one that fails; 0 when nothing is to fail.
extern long countdown;
// Set when the countdown made an allocation fail.
extern bool failed;

}  // namespace failing_allocator
