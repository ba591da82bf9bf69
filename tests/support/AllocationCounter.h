#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while an instance is alive. The counting
    hooks replace the global operator new (and, outside sanitizer builds, malloc) in the test
    binary. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
};
