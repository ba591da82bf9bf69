#include "LockCounter.h"

#include <pthread.h>

#if defined(__SANITIZE_THREAD__)
#define VARNOCK_HOOK_LOCKS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARNOCK_HOOK_LOCKS 0
#else
#define VARNOCK_HOOK_LOCKS 1
#endif
#else
#define VARNOCK_HOOK_LOCKS 1
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t locks = 0;

void noteLock() noexcept
{
    if (counting)
        ++locks;
}
} // namespace

LockCounter::LockCounter()
{
    locks = 0;
    counting = true;
}

LockCounter::~LockCounter()
{
    counting = false;
}

std::size_t LockCounter::count() const
{
    return locks;
}

bool LockCounter::isAvailable()
{
    return VARNOCK_HOOK_LOCKS != 0;
}

#if VARNOCK_HOOK_LOCKS
// glibc keeps its own entry points under these names; forwarding to them avoids looking the real
// functions up, which could itself take a lock.
extern "C"
{
    int __pthread_mutex_lock(pthread_mutex_t*);
    int __pthread_mutex_trylock(pthread_mutex_t*);
    int __pthread_rwlock_rdlock(pthread_rwlock_t*);
    int __pthread_rwlock_wrlock(pthread_rwlock_t*);

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        noteLock();
        return __pthread_mutex_lock(mutex);
    }

    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        noteLock();
        return __pthread_mutex_trylock(mutex);
    }

    int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
    {
        noteLock();
        return __pthread_rwlock_rdlock(lock);
    }

    int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
    {
        noteLock();
        return __pthread_rwlock_wrlock(lock);
    }
}
#endif
