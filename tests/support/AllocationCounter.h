#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while an instance is alive. The counting
    hooks replace the global operator new (and, outside sanitizer builds, malloc) in the test
    binary. ThreadSanitizer owns operator new, so there the count stays unavailable. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

    /** False where the hooks cannot be installed (ThreadSanitizer builds). */
    static bool isAvailable();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
};
