// A whole upload against a simulated device whose answers the fuzzer chooses, on a clock that
// moves only when the upload pauses or waits: the real pauses and time-outs, in no real time.
// Input: two bytes of image size (the top bit turns on the pacing of the write phase, the next
// refuses the upload a thread of its own, as a system at its limit of processes does), one of
// product id, then the device's script (see ScriptedUpgradeDevice). A thread's start and end cost
// more under AddressSanitizer than most uploads here: the inputs that run on the caller's thread
// run about twice as fast.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/RefusedThreads.h"
#include "tests/fuzz/ScriptedUpgradeDevice.h"
#include "tests/fuzz/SteppedClock.h"
#include "tests/fuzz/UploadSession.h"
#include "vorla/firmware/UpgradeMessages.h"

#include <algorithm>

namespace
{
// How long after the unanswered packet's last message a failed stage gave up, at least and at most.
struct WaitBounds
{
    double shortestMs, longestMs;
};

WaitBounds boundsOf(const juce::String& failure)
{
    using Device = ScriptedUpgradeDevice;
    if (failure == "Could not write new firmware")
        return {Device::writeWaitMs, Device::longestWriteWaitMs};
    if (failure == "Could not erase existing firmware")
        return {Device::longestCommandWaitMs, Device::longestCommandWaitMs};
    return {Device::commandWaitMs, Device::commandWaitMs};
}

void checkSucceeded(const ScriptedUpgradeDevice& device, const juce::MemoryBlock& image)
{
    const auto& flash = device.getDecoder().getFlash();
    const auto* bytes = static_cast<const std::uint8_t*>(image.getData());
    const auto imageSize = image.getSize();
    if (device.hasAnsweredWrongly() && !device.hasDuplicated())
        FuzzSupport::fail("an upload succeeded although the device did not acknowledge every stage");
    if (!device.getDecoder().getFaults().empty())
        FuzzSupport::fail("an upload succeeded with packets the device refused");
    if (flash.size() < imageSize || !std::equal(bytes, bytes + imageSize, flash.begin()) ||
        std::any_of(flash.begin() + static_cast<std::ptrdiff_t>(imageSize), flash.end(),
                    [](std::uint8_t b) { return b != 0; }))
        FuzzSupport::fail("an upload succeeded but the device holds another image");
    if (vorla::_mac_major >= 15 && device.getDecoder().getWriteTiming().shortestPairGapMs < 1.0)
        FuzzSupport::fail("the write phase was not paced");
}

void checkFailed(const ScriptedUpgradeDevice& device, SteppedClock& clock, const juce::Result& result)
{
    if (device.hasAnsweredAllInTime())
        FuzzSupport::fail("an upload failed although the device acknowledged every stage in time: " +
                          result.getErrorMessage());
    const auto waited = clock.nowMs() - device.lastMessageMs();
    const auto bounds = boundsOf(result.getErrorMessage());
    if (waited < bounds.shortestMs || waited > bounds.longestMs + 1)
        FuzzSupport::fail("\"" + result.getErrorMessage() + "\" came " + juce::String(waited) +
                          " ms after the device's last message");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    if (size < 3)
        return 0;
    static VirtualMidiPorts ports;
    static const ScopedMidiPortsReplacement replacement(ports);

    // Up to three packets.
    const auto imageSize =
        static_cast<size_t>(vorla::minImageSize + (data[0] | ((data[1] & 0x3F) << 8)) % 1025);
    const int productId = data[2] % 200;
    const juce::ScopedValueSetter<int> pacing(vorla::_mac_major, (data[1] & 0x80) != 0 ? 15 : 0);

    juce::MemoryBlock image(imageSize);
    juce::Random(static_cast<juce::int64>(size)).fillBitsRandomly(image.getData(), image.getSize());

    SteppedClock clock(ports);
    ScriptedUpgradeDevice device(ports, clock, productId, {data + 3, data + size});
    QuietOwner owner(productId);
    vorla::MidiInputHandler handler(owner, clock);
    const auto result = [&]
    {
        const ScopedRefusedThreads refused((data[1] & 0x40) != 0);
        return uploadImage(handler, ports, image);
    }();
    if (result.wasOk())
        checkSucceeded(device, image);
    else
        checkFailed(device, clock, result);
    return 0;
}
