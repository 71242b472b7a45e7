/*
 * Drives a firmware upload over a MIDI upgrade port. sendProgram runs runUpload on a PacingThread,
 * which sends the connect, erase, write and reset packets and waits after each one in waitFor on
 * acknowledgementOrCancel. handleIncomingMidiMessage sets the matching acknowledgement flag and
 * signals that event, and cancel() signals it too. Progress and headings go through report() into
 * a locked queue that the calling thread drains with deliverReports, so the owner hears only from
 * sendProgram's thread. start() and openProgram() come before sendProgram.
 */
#include "vorla/firmware/MidiInputHandler.h"

#include "device/PacingThread.h"
#include "device/RegularFile.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UploadTiming.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorla
{
namespace
{
// Limits counted in polls: a limit in milliseconds is the count times UploadTiming::pollMs().
constexpr int commandWaitPolls = 180;
constexpr int writeWaitPolls = 180;
constexpr int writeRetryPolls = 30;
// pacingStep pauses only when _mac_major is at least this.
constexpr int pacingMinOsVersion = 15;
constexpr double pacingPauseMs = 1.0;
} // namespace

MidiInputHandler::MidiInputHandler(UploadOwner& o, UploadClock& c) : owner(o), clock(c) {}

MidiInputHandler::~MidiInputHandler()
{
    // As in stop(), the input is stopped before it is released. Unlike stop(), the output is
    // released here even when no input is open.
    if (input != nullptr)
        input->stop();
    input.reset();
    output.reset();
}

void MidiInputHandler::start(const juce::String& upgradePortName)
{
    // Closes earlier ports first. Either port may remain closed when no name matches exactly,
    // which isOpen() reports.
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
    // Cleared before reading, so an unreadable or oversized file leaves programData empty.
    programData.clear();
    programFile = file;

    const auto contents = RegularFile::read(file, maxImageSize);
    if (!contents.ok())
        return;
    const auto* bytes = static_cast<const juce::uint8*>(contents.bytes.getData());
    programData.assign(bytes, bytes + contents.bytes.getSize());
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
    // The flag is set before the signal, so the woken waitFor sees it.
    cancelled = true;
    acknowledgementOrCancel.signal();
}

void MidiInputHandler::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    // exchange(false) raises the input thread only on the first message after a realtime upload
    // starts.
    if (raiseInputThread.exchange(false))
        PacingThread::raiseCallingThread();
    // The second byte picks the acknowledgement. Any other code returns early and does not wake
    // the waiter.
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
        return;
    }
    acknowledgementOrCancel.signal();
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
    // Roughly one progress report per write packet, plus room for the stage reports.
    reports.reserve(static_cast<size_t>(size / writePayloadSize) + 16);

    auto result = juce::Result::ok();
    uploadRunning = true;
    // The lambda refers to `result` on this stack. This is valid because pacer is waited on before
    // returning. The erase parameter is taken from the owner's product once, here.
    PacingThread pacer(
        [this, &result, erase = eraseParameterFor(get_pid())]
        {
            result = runUpload(erase);
            uploadRunning = false;
            reportsWaiting.signal();
        });
    pacer.start();
    pacedInRealtime = pacer.isRealtime();
    raiseInputThread = true;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();
    // The work signals its end before its thread marks it finished: the flag it clears first
    // ends this loop without a further slice.
    while (uploadRunning)
    {
        // Off the message thread, each report, the end of the upload, or a sliceMs timeout wakes
        // this loop.
        if (!onMessageThread)
            reportsWaiting.wait(UploadTiming::sliceMs);
        else if (!messageManager->runDispatchLoopUntil(UploadTiming::sliceMs))
        {
            // The application is quitting: its message loop no longer waits.
            cancel();
            // After this wait uploadRunning is false, so the loop ends after one last delivery.
            pacer.waitUntilFinished();
        }
        deliverReports();
    }
    // Makes sure the thread has finished before `result` is read and pacer is destroyed.
    pacer.waitUntilFinished();
    raiseInputThread = false;
    // Delivers reports queued after the loop's last pass, such as a late failure heading.
    deliverReports();
    return result;
}

void MidiInputHandler::report(Report item)
{
    {
        const juce::ScopedLock lock(reportLock);
        reports.push_back(std::move(item));
    }
    reportsWaiting.signal();
}

void MidiInputHandler::deliverReports()
{
    std::vector<Report> pending;
    {
        const juce::ScopedLock lock(reportLock);
        // Swaps under the lock and delivers outside it, so owner callbacks never hold reportLock
        // or block the pacing thread. Reserving the old capacity keeps the later push_back calls
        // from reallocating.
        pending.swap(reports);
        reports.reserve(pending.capacity());
    }
    for (const auto& item : pending)
    {
        if (const auto* progress = std::get_if<Progress>(&item))
            owner.setPartialProgress(progress->done, progress->total);
        else
            owner.setHeading(std::get<juce::String>(item));
    }
}

juce::Result MidiInputHandler::runUpload(juce::uint8 eraseParameter)
{
    const auto size = programData.size();
    // Image bytes plus three stage steps: a 1000-byte image gives 1003, with 0, 1 and 2 reported
    // before connect, erase and install.
    const auto total = static_cast<int>(size) + 3;

    report(Progress{0, total});
    report("Connecting...");
    if (!sendCommand(midiConnect, CommandPacing::connect, connectAcknowledged))
        return failure("Could not connect to hardware");

    report(Progress{1, total});
    report("Erasing...");
    // Byte 15 is set before sendCommandPacket computes the checksum over it.
    midiErase[15] = eraseParameter;
    if (!sendCommand(midiErase, CommandPacing::erase, eraseAcknowledged))
        return failure("Could not erase existing firmware");

    report(Progress{2, total});
    report("Installing...");
    // Byte 15 counts write packets. sendWritePacket copies it before incrementing, so the first
    // packet carries 0.
    midiWrite[15] = 0;
    pacingCounter = 0;
    for (size_t position = 0; position < size; position += writePayloadSize)
    {
        if (cancelled || output == nullptr)
            return failure("Could not write new firmware");
        // Cleared before sending, so the previous packet's acknowledgement does not count for this
        // one.
        writeAcknowledged = false;
        sendWritePacket(position);
        // The first wait shares its budget with the packets before; a fresh, shorter one follows.
        if (!waitFor(writeAcknowledged, writeWaitPolls) && !waitFor(writeAcknowledged, writeRetryPolls))
            return failure("Could not write new firmware");
        report(Progress{static_cast<int>(std::min(position + writePayloadSize, size)), total});
    }

    report("Resetting...");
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
    sendCommandPacket(*output, packet, pacing, clock);
    // Each command gets a fresh budget. The write loop never clears waitedMs after a success, so
    // its waits draw on a shared budget.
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
    // Accumulated clock time is compared with the limit. Each wait lasts at most the time left,
    // and at least 1 ms: with a 360 ms limit and 300 ms already waited, the next wait lasts at
    // most 60 ms. A timeout zeroes waitedMs, which makes the write retry a fresh budget.
    const double limitMs = limitPolls * UploadTiming::pollMs();
    auto last = clock.nowMs();

    while (!acknowledgement)
    {
        if (waitedMs >= limitMs || cancelled)
        {
            waitedMs = 0;
            return false;
        }
        clock.wait(acknowledgementOrCancel, juce::jmax(1, static_cast<int>(std::ceil(limitMs - waitedMs))));
        const auto now = clock.nowMs();
        waitedMs += now - last;
        last = now;
    }
    return true;
}

void MidiInputHandler::sendWritePacket(size_t position)
{
    // Layout: the commandPacketSize header from midiWrite, then the payload, then the checksum of
    // everything before it in the last byte.
    std::array<juce::uint8, writePacketSize> packet{};
    std::copy_n(midiWrite, commandPacketSize, packet.begin());
    ++midiWrite[15];

    // Bytes beyond the end of the image stay 0x00.
    const auto count = std::min<size_t>(writePayloadSize, programData.size() - position);
    std::copy_n(programData.begin() + static_cast<std::ptrdiff_t>(position), count,
                packet.begin() + commandPacketSize);
    packet[writePacketSize - 1] = checksumOf(packet.data(), writePacketSize - 1);

    juce::MidiBuffer buffer;
    // Every byte is sent alone, straight away, after its pacing step.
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
    // The counter carries across packets within the write stage: the pause comes before every
    // second byte sent.
    if (++pacingCounter >= 2)
    {
        clock.pause(pacingPauseMs);
        pacingCounter = 0;
    }
}
} // namespace vorla
