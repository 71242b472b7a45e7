#pragma once

namespace vorla::UploadTiming
{
// One poll of an acknowledgement wait. The waits' limits are counted in polls (180 polls are
// about 6 s) and kept as time limits; a wait still ends as soon as its acknowledgement arrives.
int pollMs();

// How long the thread that waits for a running upload (running the message loop on the message
// thread) goes between two looks at it; the upload's reports reach the owner this often.
constexpr int sliceMs = 5;

// Shortens the polls for the lifetime of the object, so that tests of silent devices run quickly.
class ScopedTimingForTesting
{
public:
    explicit ScopedTimingForTesting(int pollMs);
    ~ScopedTimingForTesting();
    ScopedTimingForTesting(const ScopedTimingForTesting&) = delete;
    ScopedTimingForTesting& operator=(const ScopedTimingForTesting&) = delete;

private:
    int previous;
};
} // namespace vorla::UploadTiming
