#include "vorla/firmware/MidiInputHandler.h"

#include "device/PrecisePause.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UploadTiming.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>

namespace vorla
{
namespace
{
constexpr int commandWaitPolls = 180;
constexpr int writeWaitPolls = 180;
constexpr int writeRetryPolls = 30;
constexpr int pacingMinOsVersion = 15;
constexpr double pacingPauseMs = 1.0;
} // namespace

MidiInputHandler::MidiInputHandler(UploadOwner& o) : owner(o), productId(o.getProductId()) {}

MidiInputHandler::~MidiInputHandler()
{
    if (input != nullptr)
        input->stop();
    input.reset();
    output.reset();
}

void MidiInputHandler::start(const juce::String& upgradePortName)
{
    stop();
    auto& ports = MidiPorts::system();

    const auto inputIndex = ports.inputNames().indexOf(upgradePortName);
    if (inputIndex >= 0)
        input = ports.openInput(inputIndex, *this);

    const auto outputIndex = ports.outputNames().indexOf(upgradePortName);
    if (outputIndex >= 0)
        output = ports.openOutput(outputIndex);

    if (input != nullptr)
        input->start();
}

bool MidiInputHandler::isOpen() const
{
    return input != nullptr && output != nullptr;
}

void MidiInputHandler::stop()
{
    if (input == nullptr)
        return;
    input->stop();
    input.reset();
    output.reset();
}

void MidiInputHandler::openProgram(const juce::File& file)
{
    programData.clear();
    programFile = file;

    if (file.getSize() > maxImageSize)
        return;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return;

    // Bounded as well: the file may have grown since its size was taken.
    juce::MemoryBlock block;
    in.readIntoMemoryBlock(block, maxImageSize + 1);
    if (block.getSize() > static_cast<size_t>(maxImageSize))
        return;
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    programData.assign(bytes, bytes + block.getSize());
}

void MidiInputHandler::resetStatusBits()
{
    resetAcknowledged = false;
    writeAcknowledged = false;
    eraseAcknowledged = false;
    connectAcknowledged = false;
}

void MidiInputHandler::cancel()
{
    cancelled = true;
}

void MidiInputHandler::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.getRawDataSize() < 2)
        return;
    switch (message.getRawData()[1])
    {
    case 0x7F:
        connectAcknowledged = true;
        break;
    case 0x00:
        eraseAcknowledged = true;
        break;
    case 0x01:
        writeAcknowledged = true;
        break;
    case 0x02:
        resetAcknowledged = true;
        break;
    default:
        break;
    }
}

juce::Result MidiInputHandler::sendProgram()
{
    if (input == nullptr)
        return juce::Result::fail("No MIDI input device is open");
    if (output == nullptr)
        return juce::Result::fail("No MIDI output device is open");
    const auto size = static_cast<int>(programData.size());
    if (size < minImageSize || size > maxImageSize)
        return failure("Wrong file or cannot find this file!");

    resetStatusBits();
    cancelled = false;
    return runUpload();
}

juce::Result MidiInputHandler::runUpload()
{
    const auto size = programData.size();
    const auto total = static_cast<int>(size) + 3;

    owner.setPartialProgress(0, total);
    owner.setHeading("Connecting...");
    if (!sendCommand(midiConnect, CommandPacing::connect, connectAcknowledged))
        return failure("Could not connect to hardware");

    owner.setPartialProgress(1, total);
    owner.setHeading("Erasing...");
    midiErase[15] = eraseParameterFor(productId);
    if (!sendCommand(midiErase, CommandPacing::erase, eraseAcknowledged))
        return failure("Could not erase existing firmware");

    owner.setPartialProgress(2, total);
    owner.setHeading("Installing...");
    midiWrite[15] = 0;
    pacingCounter = 0;
    for (size_t position = 0; position < size; position += writePayloadSize)
    {
        if (cancelled || output == nullptr)
            return failure("Could not write new firmware");
        writeAcknowledged = false;
        sendWritePacket(position);
        // The first wait shares its budget with the packets before; a fresh, shorter one follows.
        if (!waitFor(writeAcknowledged, writeWaitPolls) && !waitFor(writeAcknowledged, writeRetryPolls))
            return failure("Could not write new firmware");
        owner.setPartialProgress(static_cast<int>(std::min(position + writePayloadSize, size)), total);
    }

    owner.setHeading("Resetting...");
    if (output == nullptr)
        return failure("Could not reset the device");
    resetAcknowledged = false;
    if (!sendCommand(midiReset, CommandPacing::uploadReset, resetAcknowledged))
        return failure("Could not reset the device");
    resetStatusBits();
    return juce::Result::ok();
}

bool MidiInputHandler::sendCommand(juce::uint8 (&packet)[17], CommandPacing pacing,
                                   std::atomic<bool>& acknowledgement)
{
    sendCommandPacket(*output, packet, pacing);
    waitedMs = 0;
    return waitFor(acknowledgement, commandWaitPolls);
}

juce::Result MidiInputHandler::failure(const juce::String& message)
{
    resetStatusBits();
    return juce::Result::fail(message);
}

bool MidiInputHandler::waitFor(std::atomic<bool>& acknowledgement, int limitPolls)
{
    const double limitMs = limitPolls * UploadTiming::pollMs();
    // Off the message thread (a command-line upload, say) there is no loop to keep alive.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();
    auto last = juce::Time::getMillisecondCounterHiRes();

    while (!acknowledgement)
    {
        if (waitedMs >= limitMs || cancelled)
        {
            waitedMs = 0;
            return false;
        }
        bool loopRuns = true;
        if (onMessageThread)
            loopRuns = messageManager->runDispatchLoopUntil(UploadTiming::sliceMs);
        else
            juce::Thread::sleep(UploadTiming::sliceMs);
        const auto now = juce::Time::getMillisecondCounterHiRes();
        waitedMs += now - last;
        last = now;
        if (!loopRuns && !acknowledgement)
        {
            // The application is quitting: its message loop no longer waits.
            waitedMs = 0;
            return false;
        }
    }
    return true;
}

void MidiInputHandler::sendWritePacket(size_t position)
{
    std::array<juce::uint8, writePacketSize> packet{};
    std::copy_n(midiWrite, commandPacketSize, packet.begin());
    ++midiWrite[15];

    // Bytes beyond the end of the image stay 0x00.
    const auto count = std::min<size_t>(writePayloadSize, programData.size() - position);
    std::copy_n(programData.begin() + static_cast<std::ptrdiff_t>(position), count,
                packet.begin() + commandPacketSize);
    packet[writePacketSize - 1] = checksumOf(packet.data(), writePacketSize - 1);

    juce::MidiBuffer buffer;
    for (const auto byte : packet)
    {
        pacingStep();
        buffer.addEvent(makeNibbleMessage(byte), 0);
        sendMidiBuffer(*output, buffer);
        buffer.clear();
    }
}

void MidiInputHandler::pacingStep()
{
    if (_mac_major < pacingMinOsVersion)
        return;
    if (++pacingCounter >= 2)
    {
        precisePause(pacingPauseMs);
        pacingCounter = 0;
    }
}
} // namespace vorla
