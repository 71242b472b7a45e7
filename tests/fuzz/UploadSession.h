#pragma once

#include "device/VirtualMidiPorts.h"
#include "vorla/firmware/MidiInputHandler.h"

#include <juce_core/juce_core.h>

// An upload owner for fuzzing: a product id, and nothing shown.
struct QuietOwner : vorla::UploadOwner
{
    explicit QuietOwner(int productId) : pid(productId) {}
    void setPartialProgress(int, int) override {}
    void setHeading(const juce::String&) override {}
    int getProductId() const override { return pid; }
    int pid;
};

// A firmware image file in the scratch folder.
juce::File writeImage(const juce::MemoryBlock& image);

// Uploads `image` through `handler` to the scripted device's port, from a thread that is not the
// message thread, and returns the result, once the device has had every message; stops with the
// input kept when the result is not one of the upload's own.
juce::Result uploadImage(vorla::MidiInputHandler& handler, VirtualMidiPorts& ports,
                         const juce::MemoryBlock& image);
