// Counts the heap allocations the calling thread makes while counting is
// armed.  The program that links counting_allocator.cpp has malloc, calloc,
// realloc, free and the global operator new and delete of its own, which
// hand the work to the C library's allocator and count on the way; other
// threads (a scripted printer's, say) are never counted.
#ifndef ZORBIKDF_TESTS_ALLOC_COUNTING_ALLOCATOR_H
#define ZORBIKDF_TESTS_ALLOC_COUNTING_ALLOCATOR_H

namespace zdf_alloc {

// Starts counting this thread's allocations from zero.
void Arm();
// Stops counting; the allocations made since Arm().
unsigned long Disarm();

}  // namespace zdf_alloc

#endif
