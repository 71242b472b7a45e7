// The upload handler's incoming MIDI messages: any bytes, any length, before an upload. Whatever
// came in before, the upload that follows judges only the answers to its own packets, and so
// succeeds against a device that answers rightly. Input: messages, each a length byte (0 to 7)
// followed by that many bytes.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ScriptedUpgradeDevice.h"
#include "tests/fuzz/UploadSession.h"
#include "vorla/firmware/UpgradeMessages.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();

    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    ScriptedUpgradeDevice device(ports, 143, {});

    QuietOwner owner(143);
    vorla::MidiInputHandler handler(owner);
    for (size_t i = 0; i < size;)
    {
        const size_t declared = data[i] % 8;
        ++i;
        const auto length = std::min(declared, size - i);
        if (length > 0)
            handler.handleIncomingMidiMessage(nullptr, juce::MidiMessage(data + i, static_cast<int>(length)));
        i += length;
    }

    juce::MemoryBlock image(static_cast<size_t>(vorla::minImageSize));
    juce::Random(static_cast<juce::int64>(size)).fillBitsRandomly(image.getData(), image.getSize());
    const auto result = uploadImage(handler, ports, image);
    if (result.failed())
        FuzzSupport::fail("after stray input, an upload to a device that answers rightly failed: " +
                          result.getErrorMessage());
    return 0;
}
