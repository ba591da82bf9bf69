#pragma once

#include "ThreadCounter.h"

/** Heap allocations: the hooks replace the global operator new (and, outside sanitizer builds,
    malloc) in the test binary. ThreadSanitizer owns operator new, so there it is unavailable. */
using AllocationCounter = ThreadCounter<struct AllocationEvents>;
