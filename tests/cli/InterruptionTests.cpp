#include "cli/Interruption.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <thread>
#include <unistd.h>

// Ctrl-C that lands in a thread blocked in a system call ends that call, so nothing the companion
// waits on can hold it past Ctrl-C; the count is seen on the other threads.
TEST(ScopedInterruption, CtrlCEndsABlockingCallAndIsCountedUpToTwo)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        const ScopedInterruption interruption;
        std::atomic<bool> reading{false};
        std::atomic<int> readError{0};
        std::thread reader(
            [&]
            {
                char byte;
                reading = true;
                if (read(ends[0], &byte, 1) < 0)
                    readError = errno;
            });
        while (!reading)
            std::this_thread::yield();
        // Signals until the read ends: the first may come before the thread is inside read().
        // The bound only stops a restarting read from hanging the test.
        for (int i = 0; i < 200 && readError == 0; ++i)
        {
            pthread_kill(reader.native_handle(), SIGINT);
            usleep(10000);
        }
        const bool ended = readError != 0;
        if (!ended)
        {
            ASSERT_EQ(write(ends[1], "x", 1), 1);
        }
        reader.join();
        EXPECT_TRUE(ended) << "the read went on after Ctrl-C";
        EXPECT_EQ(readError, EINTR);
        EXPECT_TRUE(ScopedInterruption::raised());
        raise(SIGINT);
        raise(SIGINT);
        EXPECT_EQ(ScopedInterruption::count(), 2);
    }
    close(ends[0]);
    close(ends[1]);
}
