#pragma once

#include <cstddef>

/** Counts mutex and read-write lock acquisitions made by the current thread while an instance is
    alive. The hooks replace pthread's lock functions in the test binary, so they see the locks of
    std::mutex, the framework's CriticalSection and the loaded plug-in alike. ThreadSanitizer owns
    these functions, so there the count stays unavailable. */
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    std::size_t count() const;

    /** False where the hooks cannot be installed (ThreadSanitizer builds). */
    static bool isAvailable();

    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;
};
