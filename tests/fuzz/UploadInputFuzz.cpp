// The upload handler's incoming MIDI messages: any bytes, any length, before an upload. Whatever
// came in before, the upload that follows judges only the answers to its own packets: it succeeds
// against a device that answers rightly, and against a device that never answers it ends at its
// first stage, for no stray message stands in for the device's answer. The upload runs on a clock
// that moves only when it pauses or waits. Input: one byte whose lowest bit says whether the device
// answers and whose next bit refuses the upload a thread of its own (as a system at its limit of
// processes does), then messages, each a length byte (0 to 7) followed by that many bytes.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/RefusedThreads.h"
#include "tests/fuzz/ScriptedUpgradeDevice.h"
#include "tests/fuzz/SteppedClock.h"
#include "tests/fuzz/UploadSession.h"
#include "vorla/firmware/UpgradeMessages.h"

#include <algorithm>

namespace
{
void feedStrayInput(vorla::MidiInputHandler& handler, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const size_t declared = data[i] % 8;
        ++i;
        const auto length = std::min(declared, size - i);
        if (length > 0)
            handler.handleIncomingMidiMessage(nullptr, juce::MidiMessage(data + i, static_cast<int>(length)));
        i += length;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    if (size < 1)
        return 0;
    static VirtualMidiPorts ports;
    static const ScopedMidiPortsReplacement replacement(ports);

    juce::MemoryBlock image(static_cast<size_t>(vorla::minImageSize));
    juce::Random(static_cast<juce::int64>(size)).fillBitsRandomly(image.getData(), image.getSize());

    const bool answers = (data[0] & 1) != 0;
    SteppedClock clock(ports);
    // Unanswered, the connect packet leaves the device silent for good: the upload ends there.
    ScriptedUpgradeDevice device(ports, clock, 143,
                                 answers ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{0xFF});

    QuietOwner owner(143);
    vorla::MidiInputHandler handler(owner, clock);
    feedStrayInput(handler, data + 1, size - 1);

    const auto result = [&]
    {
        const ScopedRefusedThreads refused((data[0] & 2) != 0);
        return uploadImage(handler, ports, image);
    }();
    if (answers && result.failed())
        FuzzSupport::fail("after stray input, an upload to a device that answers rightly failed: " +
                          result.getErrorMessage());
    if (!answers && result.getErrorMessage() != "Could not connect to hardware")
        FuzzSupport::fail("after stray input, an upload to a device that never answered its connect "
                          "ended with \"" +
                          result.getErrorMessage() + "\"");
    return 0;
}
