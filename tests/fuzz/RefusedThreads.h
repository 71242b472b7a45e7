#pragma once

// While one lives, every new thread is refused as the system refuses one where a user's limit of
// processes is reached (pthread_create fails with EAGAIN), when `refuse` is true; threads start as
// ever when it is false. The paced upload then runs on the caller's thread, as the program does
// without a thread of its own. A target that uses it links with -Wl,--wrap=pthread_create
// (tests/fuzz/CMakeLists.txt).
class ScopedRefusedThreads
{
public:
    explicit ScopedRefusedThreads(bool refuse);
    ~ScopedRefusedThreads();

    ScopedRefusedThreads(const ScopedRefusedThreads&) = delete;
    ScopedRefusedThreads& operator=(const ScopedRefusedThreads&) = delete;

private:
    bool before;
};
