/*
 * Holds the acknowledgement poll interval in one atomic, 33 ms unless a testing scope swaps it.
 */
#include "vorla/firmware/UploadTiming.h"

#include <atomic>

namespace vorla::UploadTiming
{
namespace
{
constexpr int defaultPollMs = 33;
std::atomic<int> currentPollMs{defaultPollMs};
} // namespace

int pollMs()
{
    return currentPollMs.load();
}

// The old value is restored on destruction.
ScopedTimingForTesting::ScopedTimingForTesting(int poll) : previous(currentPollMs.exchange(poll)) {}

ScopedTimingForTesting::~ScopedTimingForTesting()
{
    currentPollMs.store(previous);
}
} // namespace vorla::UploadTiming
