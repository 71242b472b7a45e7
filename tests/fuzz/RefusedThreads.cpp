#include "tests/fuzz/RefusedThreads.h"

#include <atomic>
#include <cerrno>
#include <pthread.h>

namespace
{
std::atomic<bool> refused{false};
} // namespace

// The linker sends every call of pthread_create here and names the real one __real_pthread_create
// (under AddressSanitizer, its own pthread_create, which then calls the C library's).
extern "C" int __real_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
extern "C" int __wrap_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*start)(void*), void* argument)
{
    if (refused)
        return EAGAIN;
    return __real_pthread_create(thread, attributes, start, argument);
}

ScopedRefusedThreads::ScopedRefusedThreads(bool refuse) : before(refused.exchange(refuse)) {}

ScopedRefusedThreads::~ScopedRefusedThreads()
{
    refused = before;
}
