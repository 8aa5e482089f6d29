// The counting allocator for builds under AddressSanitizer, which owns malloc
// and operator new itself: a program that defined them too would take them
// from under it.  The sanitizer's allocator calls a hook for every block it
// hands out, whichever of those functions asked, and that hook counts.
#include <cstddef>

#include "counting_allocator.h"

// The sanitizer runtime's own entry point; GCC ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onRelease)(const volatile void*));

namespace {

thread_local bool armed = false;
thread_local unsigned long counted = 0;

void OnAllocation(const volatile void*, std::size_t) {
  if (armed) ++counted;
}

void OnRelease(const volatile void*) {}

// Installed before main, so that no armed stretch can miss an allocation.
const int installed = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);

}  // namespace

namespace zdf_alloc {

void Arm() {
  (void)installed;
  counted = 0;
  armed = true;
}

unsigned long Disarm() {
  armed = false;
  return counted;
}

}  // namespace zdf_alloc
