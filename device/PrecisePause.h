#pragma once

// Pauses the calling thread for at least the given time and not much longer. It sleeps on the
// monotonic clock to just before an absolute deadline, by as much as the thread's sleeps have
// lately woken late (at most 0.2 ms), and spins the rest, so the pause is never short, however
// often the sleep is interrupted. How late a sleep wakes depends on the thread's timer slack and
// scheduling, which preparePausingThread() sets.
void precisePause(double milliseconds);

// Makes the calling thread's pauses end on time without realtime rights: the smallest timer
// slack, and a short time slice from the fair scheduler, so that a thread waking from a pause
// runs at once beside CPU-bound processes instead of waiting for one of theirs to end. Keeps the
// thread's policy and niceness. Returns whether the kernel took the short slice (Linux 6.12 and
// later do, for every user); without it the thread goes on with the default slice.
bool preparePausingThread();

// Prepares the calling thread as preparePausingThread() does for as long as it lives, then gives it
// back its timer slack and the fair scheduler's default slice. For paced work that runs on a
// thread which goes on with other things afterwards.
class ScopedPausingThread
{
public:
    ScopedPausingThread();
    ~ScopedPausingThread();
    ScopedPausingThread(const ScopedPausingThread&) = delete;
    ScopedPausingThread& operator=(const ScopedPausingThread&) = delete;

private:
    long timerSlackNs = -1;
    bool sliceTaken = false;
};

// For a benchmark that compares another pause with this one: while the object lives, every
// thread's precisePause() calls `pause` instead and preparePausingThread() leaves threads as they are.
class ScopedPauseReplacement
{
public:
    explicit ScopedPauseReplacement(void (*pause)(double milliseconds));
    ~ScopedPauseReplacement();
    ScopedPauseReplacement(const ScopedPauseReplacement&) = delete;
    ScopedPauseReplacement& operator=(const ScopedPauseReplacement&) = delete;

private:
    void (*previous)(double);
};
