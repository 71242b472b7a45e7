#include "tests/fuzz/UploadSession.h"

#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ScriptedUpgradeDevice.h"

juce::File writeImage(const juce::MemoryBlock& image)
{
    const auto file = FuzzSupport::scratchFolder().getChildFile("image.bin");
    file.replaceWithData(image.getData(), image.getSize());
    return file;
}

juce::Result uploadImage(vorla::MidiInputHandler& handler, VirtualMidiPorts& ports,
                         const juce::MemoryBlock& image)
{
    handler.start(ScriptedUpgradeDevice::portName);
    handler.openProgram(writeImage(image));
    const auto result = handler.sendProgram();
    handler.stop();
    ports.waitUntilDelivered(1000);

    static const juce::StringArray messages{"No MIDI input device is open",
                                            "No MIDI output device is open",
                                            "Wrong file or cannot find this file!",
                                            "Could not connect to hardware",
                                            "Could not erase existing firmware",
                                            "Could not write new firmware",
                                            "Could not reset the device"};
    if (result.failed() && !messages.contains(result.getErrorMessage()))
        FuzzSupport::fail("an upload failed with a message of its own: " + result.getErrorMessage());
    return result;
}
