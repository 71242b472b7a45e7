// A whole upload against a simulated device whose answers the fuzzer chooses. Input: two bytes of
// image size, one of product id, then the device's script (see ScriptedUpgradeDevice).
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ScriptedUpgradeDevice.h"
#include "tests/fuzz/UploadSession.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UploadTiming.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    if (size < 3)
        return 0;

    // Up to three packets; every limit is 33 times shorter, so a silent device costs little time.
    const auto imageSize = static_cast<size_t>(vorla::minImageSize + (data[0] | (data[1] << 8)) % 1025);
    const int productId = data[2] % 200;
    const vorla::UploadTiming::ScopedTimingForTesting shortPolls(1);

    juce::MemoryBlock image(imageSize);
    juce::Random(static_cast<juce::int64>(size)).fillBitsRandomly(image.getData(), image.getSize());

    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    ScriptedUpgradeDevice device(ports, productId, {data + 3, data + size});

    QuietOwner owner(productId);
    vorla::MidiInputHandler handler(owner);
    const auto result = uploadImage(handler, ports, image);
    if (result.wasOk())
    {
        const auto& flash = device.getDecoder().getFlash();
        const auto* bytes = static_cast<const std::uint8_t*>(image.getData());
        if (device.hasAnsweredWrongly() && !device.hasDuplicated())
            FuzzSupport::fail("an upload succeeded although the device did not acknowledge every stage");
        if (!device.getDecoder().getFaults().empty())
            FuzzSupport::fail("an upload succeeded with packets the device refused");
        if (flash.size() < imageSize || !std::equal(bytes, bytes + imageSize, flash.begin()) ||
            std::any_of(flash.begin() + static_cast<std::ptrdiff_t>(imageSize), flash.end(),
                        [](std::uint8_t b) { return b != 0; }))
            FuzzSupport::fail("an upload succeeded but the device holds another image");
    }
    return 0;
}
