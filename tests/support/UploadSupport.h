#pragma once

#include "tests/support/VirtualDevice.h"
#include "vorla/firmware/MidiInputHandler.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UpgradeMode.h"

#include <functional>

// An upload owner that records what the upload reports.
struct RecordingOwner : vorla::UploadOwner
{
    explicit RecordingOwner(int productId = 143) : pid(productId) {}

    void setPartialProgress(int done, int total) override
    {
        progress.push_back({done, total});
        if (onProgress)
            onProgress(done, total);
    }
    void setHeading(const juce::String& text) override { headings.add(text); }
    int getProductId() const override { return pid; }

    int pid;
    std::vector<std::pair<int, int>> progress;
    juce::StringArray headings;
    std::function<void(int, int)> onProgress;
};

// Sets the OS version the write pacing looks at, for the lifetime of the object.
struct ScopedMacMajor
{
    explicit ScopedMacMajor(int value) : previous(vorla::_mac_major) { vorla::_mac_major = value; }
    ~ScopedMacMajor() { vorla::_mac_major = previous; }
    int previous;
};

// The same pseudo-random image for the same size and seed.
inline juce::MemoryBlock makeImage(size_t size, juce::int64 seed = 7)
{
    juce::MemoryBlock image(size);
    juce::Random random(seed);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>(random.nextInt(256));
    return image;
}

// A firmware file in a temporary folder, removed with the object.
struct ImageFile
{
    explicit ImageFile(size_t size, juce::int64 seed = 7) : image(makeImage(size, seed))
    {
        file.getFile().replaceWithData(image.getData(), image.getSize());
    }
    juce::TemporaryFile file{".bin"};
    juce::MemoryBlock image;
};

// A simulated controller already restarted into upgrade mode, with the system's ports replaced.
struct DeviceInUpgradeMode
{
    explicit DeviceInUpgradeMode(const juce::String& portName = "Dravin 5 Quib", int productId = -1)
        : controller(ports, portName, productId)
    {
        SimulatedController::UpgradeBehaviour quick;
        quick.restartDelayMs = 0;
        controller.setUpgradeBehaviour(quick);
        vorla::sendUpgradeRequest(portName, controller.getProductId());
        entered = controller.waitForMode(SimulatedController::Mode::upgrade, 5000);
    }

    void behave(SimulatedController::UpgradeBehaviour behaviour)
    {
        behaviour.restartDelayMs = 0;
        controller.setUpgradeBehaviour(behaviour);
    }

    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
    SimulatedController controller;
    bool entered = false;
};
