/*
 * Tests the firmware upload in `vorla::MidiInputHandler` against a simulated controller in upgrade
 * mode or against hand-built virtual ports. Each test follows the same order: `start` opens the
 * named ports, `openProgram` takes the image file and `sendProgram` runs the upload stages and
 * returns a `juce::Result`. The owner records the headings and progress that the handler reports.
 * `ScopedMacMajor`, `ShortPolls` and `ScopedRealtimeRefusal` change the pacing, the polling time
 * and the thread priority for the length of one test. The checks cover bytes in flash, message
 * counts, error texts and which thread did the sending or reporting.
 */
#include "tests/support/RealtimeRefusal.h"
#include "tests/support/UploadSupport.h"
#include "vorla/firmware/UploadClock.h"
#include "vorla/firmware/UploadTiming.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include <unistd.h>

namespace
{
using Mode = SimulatedController::Mode;
using Behaviour = SimulatedController::UpgradeBehaviour;
using Point = SimulatedController::UpgradePoint;

// The same name serves as both the input and the output port, and `start` opens a port only when
// the whole name matches with the same letter case.
constexpr const char* upgradePort = "Vorla firmware upgrade";

// Returns a default behaviour in which only the point where the device stops answering is set.
Behaviour silentFrom(Point point)
{
    Behaviour silent;
    silent.silentFrom = point;
    return silent;
}

// Polls of 1 ms instead of 33: every limit becomes 33 times shorter.
struct ShortPolls
{
    // Stays in force for as long as the holder lives, so each test declares it as a local object.
    // The connect, erase and reset limit of 180 polls is then 180 ms rather than about six
    // seconds.
    vorla::UploadTiming::ScopedTimingForTesting timing{1};
};

// Bundles an owner with a handler for the common single-upload path.
struct Upload
{
    // The owner takes the device's product id, so the erase parameter matches the device and the
    // erase is accepted.
    explicit Upload(DeviceInUpgradeMode& device) : owner(device.controller.getProductId()) {}

    // Runs the three calls in their required order. If `start` or `openProgram` fails, that
    // failure shows up only in the result of `sendProgram`.
    juce::Result run(const juce::File& file)
    {
        handler.start(upgradePort);
        handler.openProgram(file);
        return handler.sendProgram();
    }

    // Declared before `handler`, so it is built first and outlives the handler that holds it.
    RecordingOwner owner;
    vorla::MidiInputHandler handler{owner};
};

// A clock that moves only by the pauses and the waits' time-outs, at once, and adds them up.
class CountingClock final : public vorla::UploadClock
{
public:
    // Real time never moves this value. Only `pause` and failed waits advance it.
    double nowMs() override { return now; }
    void pause(double milliseconds) override
    {
        now += milliseconds;
        pausedMs += milliseconds;
    }
    // An event that is already signalled returns at once and costs nothing. Otherwise the whole
    // time-out is charged, so the total shows exactly how many polls were spent.
    bool wait(juce::WaitableEvent& event, int timeoutMs) override
    {
        if (event.wait(0))
            return true;
        now += timeoutMs;
        waitedMs += timeoutMs;
        return false;
    }

    double now = 0, pausedMs = 0, waitedMs = 0;
};

// Copies the block into a vector so it can be compared with the flash contents.
std::vector<std::uint8_t> bytesOf(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return {data, data + block.getSize()};
}
} // namespace

// Writes use 512-byte packets. With 1500 bytes, (1500 + 511) / 512 = 3 packets and 1536 bytes of
// flash, of which the last 36 must be zero. The sizes 512 and 63487 are the smallest and largest
// accepted, and 63487 gives 124 packets.
TEST(FirmwareUpload, ImagesArriveByteExactPaddedWithZeros)
{
    const ScopedMacMajor noPacing(0);
    for (const size_t size : {size_t{512}, size_t{513}, size_t{1500}, size_t{63487}})
    {
        DeviceInUpgradeMode device;
        ASSERT_TRUE(device.entered);
        const ImageFile image(size);
        Upload upload(device);

        const auto result = upload.run(image.file.getFile());
        ASSERT_TRUE(result.wasOk()) << size << ": " << result.getErrorMessage();

        const auto state = device.controller.getUpgradeState();
        const auto packets = (size + 511) / 512;
        EXPECT_EQ(state.packetsWritten, static_cast<int>(packets)) << size;
        ASSERT_EQ(state.flash.size(), packets * 512) << size;
        const auto expected = bytesOf(image.image);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), state.flash.begin())) << size;
        // Everything past the image up to the packet boundary must be zero fill.
        EXPECT_TRUE(std::all_of(state.flash.begin() + static_cast<long>(size), state.flash.end(),
                                [](auto b) { return b == 0; }))
            << size;
        EXPECT_TRUE(state.faults.empty()) << size;
        EXPECT_EQ(state.connects, 1);
        EXPECT_EQ(state.erases, 1);
        EXPECT_EQ(state.resets, 1);
        // After the reset, the controller must return to its ordinary mode within five seconds.
        EXPECT_TRUE(device.controller.waitForMode(Mode::ordinary, 5000));
    }
}

TEST(FirmwareUpload, ReportsStagesAndProgressToItsOwner)
{
    const ScopedMacMajor noPacing(0);
    DeviceInUpgradeMode device;
    const ImageFile image(1100);
    Upload upload(device);
    ASSERT_TRUE(upload.run(image.file.getFile()).wasOk());

    // The headings come in the fixed stage order. No heading appears for a stage that is never
    // reached.
    EXPECT_EQ(upload.owner.headings,
              juce::StringArray({"Connecting...", "Erasing...", "Installing...", "Resetting..."}));
    // The total is the image size plus 3. The first three steps move by one each, and the write
    // reports follow as byte counts. The last write report is 1100, not the total.
    const std::vector<std::pair<int, int>> progress = {{0, 1103},   {1, 1103},    {2, 1103},
                                                       {512, 1103}, {1024, 1103}, {1100, 1103}};
    EXPECT_EQ(upload.owner.progress, progress);
}

// A 1024-byte image is 2 packets of 530 messages each, which gives 1060 messages. No pair of
// messages may be closer than 1 ms.
TEST(FirmwareUpload, WritesArePacedOneMillisecondPerPairWhenTheOsAsksForIt)
{
    const ScopedMacMajor pacingOn(7936);
    DeviceInUpgradeMode device;
    const ImageFile image(1024);
    Upload upload(device);
    ASSERT_TRUE(upload.run(image.file.getFile()).wasOk());

    const auto timing = device.controller.getUpgradeState().writeTiming;
    EXPECT_EQ(timing.messages, 1060);
    EXPECT_GE(timing.shortestPairGapMs, 1.0);
}

TEST(FirmwareUpload, SizesOutsideTheLimitsAreRefusedBeforeAnythingIsSent)
{
    // The values 511 and 63488 are one byte past each end of the accepted range, and 0 and 100000
    // lie well outside it.
    for (const size_t size : {size_t{0}, size_t{511}, size_t{63488}, size_t{100000}})
    {
        DeviceInUpgradeMode device;
        const ImageFile image(size);
        Upload upload(device);
        const auto result = upload.run(image.file.getFile());
        EXPECT_EQ(result.getErrorMessage(), "Wrong file or cannot find this file!") << size;
        // No connect was counted, which proves the size check happens before anything goes out on
        // the port.
        EXPECT_EQ(device.controller.getUpgradeState().connects, 0) << size;
        EXPECT_TRUE(upload.owner.headings.isEmpty()) << size;
    }
}

TEST(FirmwareUpload, AMissingFileOrAFolderIsTheWrongFile)
{
    DeviceInUpgradeMode device;
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    // A missing child and a directory give the same message as a wrong size.
    for (const auto& file : {folder.getFile().getChildFile("missing.bin"), folder.getFile()})
    {
        Upload upload(device);
        EXPECT_EQ(upload.run(file).getErrorMessage(), "Wrong file or cannot find this file!");
    }
    folder.getFile().deleteRecursively();
}

TEST(FirmwareUpload, AHugeFileIsNotReadIntoMemory)
{
    DeviceInUpgradeMode device;
    const juce::TemporaryFile huge(".bin");
    ASSERT_TRUE(huge.getFile().create());
    // Extends the empty file to 6 GiB without writing data. The test passes only if the size is
    // refused without the whole file being loaded.
    ASSERT_EQ(::truncate(huge.getFile().getFullPathName().toRawUTF8(), juce::int64{6} << 30), 0);

    Upload upload(device);
    EXPECT_EQ(upload.run(huge.getFile()).getErrorMessage(), "Wrong file or cannot find this file!");
    EXPECT_EQ(device.controller.getUpgradeState().connects, 0);
}

TEST(FirmwareUpload, NeedsBothPortsOpen)
{
    DeviceInUpgradeMode device;
    const ImageFile image(512);
    {
        Upload upload(device);
        upload.handler.openProgram(image.file.getFile());
        EXPECT_EQ(upload.handler.sendProgram().getErrorMessage(), "No MIDI input device is open");
        upload.handler.start("Vorla firmware upgrade 2");
        EXPECT_FALSE(upload.handler.isOpen());
    }
    {
        // Leaves only the input side of the upgrade port, so the output cannot open. The input
        // opened alone does not count as open.
        device.ports.removePorts(upgradePort);
        device.ports.addInput(upgradePort);
        Upload upload(device);
        upload.handler.start(upgradePort);
        upload.handler.openProgram(image.file.getFile());
        EXPECT_FALSE(upload.handler.isOpen());
        EXPECT_EQ(upload.handler.sendProgram().getErrorMessage(), "No MIDI output device is open");
    }
}

TEST(FirmwareUpload, StartOpensByExactNameAndStopCloses)
{
    DeviceInUpgradeMode device;
    RecordingOwner owner;
    vorla::MidiInputHandler handler(owner);
    // A name that differs only in case is not opened.
    handler.start("vorla firmware upgrade");
    EXPECT_FALSE(handler.isOpen());
    handler.start(upgradePort);
    EXPECT_TRUE(handler.isOpen());
    handler.stop();
    EXPECT_FALSE(handler.isOpen());
    // A second `stop` is harmless.
    handler.stop();
    // `get_pid` reads the owner's pid, as the test below shows by changing `owner.pid`.
    EXPECT_EQ(handler.get_pid(), 143);
}

TEST(FirmwareUpload, EachSilentStageEndsWithItsOwnMessage)
{
    const ShortPolls shortPolls;
    const ScopedMacMajor noPacing(0);
    struct Row
    {
        Point silentFrom;
        const char* message;
        int packetsWritten;
    };
    // A silent write packet still counts as written. Silence from write packet 2 therefore leaves
    // 3 written. Silence at reset leaves all 4 packets of the 2048-byte image written.
    const Row rows[] = {
        {{UpgradeCommand::connect}, "Could not connect to hardware", 0},
        {{UpgradeCommand::erase}, "Could not erase existing firmware", 0},
        {{UpgradeCommand::write, 0}, "Could not write new firmware", 1},
        {{UpgradeCommand::write, 2}, "Could not write new firmware", 3},
        {{UpgradeCommand::reset}, "Could not reset the device", 4},
    };
    for (const auto& row : rows)
    {
        DeviceInUpgradeMode device;
        device.behave(silentFrom(row.silentFrom));
        const ImageFile image(2048);
        Upload upload(device);

        EXPECT_EQ(upload.run(image.file.getFile()).getErrorMessage(), row.message);
        EXPECT_EQ(device.controller.getUpgradeState().packetsWritten, row.packetsWritten) << row.message;
    }
}

// Runs with the real 33 ms polls, so the test lasts at least 180 × 33 = 5940 ms.
TEST(FirmwareUpload, ASilentDeviceIsGivenTheFullSixSecondsToConnect)
{
    DeviceInUpgradeMode device;
    device.behave(silentFrom({UpgradeCommand::connect}));
    const ImageFile image(512);
    Upload upload(device);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ(upload.run(image.file.getFile()).getErrorMessage(), "Could not connect to hardware");
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - start, 180 * 33);
}

TEST(FirmwareUpload, PausesAndWaitsRunOnTheClockItIsGiven)
{
    DeviceInUpgradeMode device;
    device.behave(silentFrom({UpgradeCommand::connect}));
    const ImageFile image(512);
    RecordingOwner owner(device.controller.getProductId());
    CountingClock clock;
    vorla::MidiInputHandler handler(owner, clock);
    handler.start(upgradePort);
    handler.openProgram(image.file.getFile());

    // The real time spent stays near zero, because the counting clock charges pauses and time-outs
    // without sleeping.
    EXPECT_EQ(handler.sendProgram().getErrorMessage(), "Could not connect to hardware");
    // 1 ms before each of the connect packet's 17 messages, then the whole limit of 180 polls.
    EXPECT_EQ(clock.pausedMs, 17.0);
    EXPECT_EQ(clock.waitedMs, 180.0 * 33);
}

// The callback is posted before the run, and it is delivered during the failed connect wait. This
// shows that the wait dispatches messages when it runs on the message thread.
TEST(FirmwareUpload, TheMessageLoopKeepsRunningWhileAWaitLasts)
{
    const ShortPolls shortPolls;
    DeviceInUpgradeMode device;
    device.behave(silentFrom({UpgradeCommand::connect}));
    const ImageFile image(512);
    Upload upload(device);

    bool delivered = false;
    juce::MessageManager::callAsync([&delivered] { delivered = true; });
    EXPECT_FALSE(upload.run(image.file.getFile()).wasOk());
    EXPECT_TRUE(delivered);
}

// Answers with second byte 0x7F pass the connect stage whatever their status byte is. A second
// byte of 0x03 or 0x01, or a one-byte 0xF8, does not pass.
TEST(FirmwareUpload, AcknowledgementsAreJudgedByTheirSecondByteAlone)
{
    const ShortPolls shortPolls;
    struct Row
    {
        juce::MidiMessage answer;
        const char* message; // connected: the erase is the next to fail
    };
    const Row rows[] = {
        {juce::MidiMessage(0xB0, 0x7F, 0x00), "Could not erase existing firmware"},
        {juce::MidiMessage(0x90, 0x7F, 0x40), "Could not erase existing firmware"},
        {juce::MidiMessage(0x90, 0x03, 0x40), "Could not connect to hardware"},
        {juce::MidiMessage(0xB0, 0x01, 0x00), "Could not connect to hardware"},
        {juce::MidiMessage(0xF8), "Could not connect to hardware"},
    };
    for (const auto& row : rows)
    {
        // A device that gives this one answer to every 17th message.
        VirtualMidiPorts ports;
        const ScopedMidiPortsReplacement replacement(ports);
        int received = 0;
        ports.addOutput(upgradePort,
                        [&](const juce::MidiMessage&)
                        {
                            // Every 17th message ends a command packet. The connect is therefore
                            // answered, and so is the erase, but with the same bytes again.
                            if (++received % 17 == 0)
                                ports.sendToInput(upgradePort, row.answer);
                        });
        ports.addInput(upgradePort);
        const ImageFile image(512);
        RecordingOwner owner;
        vorla::MidiInputHandler handler(owner);
        handler.start(upgradePort);
        handler.openProgram(image.file.getFile());
        EXPECT_EQ(handler.sendProgram().getErrorMessage(), row.message)
            << juce::String::toHexString(row.answer.getRawData(), row.answer.getRawDataSize());
    }
}

TEST(FirmwareUpload, AnAcknowledgementFromBeforeTheUploadDoesNotCount)
{
    const ShortPolls shortPolls;
    DeviceInUpgradeMode device;
    device.behave(silentFrom({UpgradeCommand::connect}));
    const ImageFile image(512);
    Upload upload(device);
    // An acknowledgement fed in before the upload starts must not satisfy the connect that
    // follows.
    upload.handler.handleIncomingMidiMessage(nullptr, juce::MidiMessage(0xB0, 0x7F, 0x00));
    EXPECT_EQ(upload.run(image.file.getFile()).getErrorMessage(), "Could not connect to hardware");
}

TEST(FirmwareUpload, ADroppedAcknowledgementEndsTheUpload)
{
    const ShortPolls shortPolls;
    const ScopedMacMajor noPacing(0);
    DeviceInUpgradeMode device;
    Behaviour drop;
    // The second write packet, packet 1, gets no answer, so two packets are written before the
    // upload stops.
    drop.dropAnswerTo = Point{UpgradeCommand::write, 1};
    device.behave(drop);
    const ImageFile image(2048);
    Upload upload(device);

    EXPECT_EQ(upload.run(image.file.getFile()).getErrorMessage(), "Could not write new firmware");
    EXPECT_EQ(device.controller.getUpgradeState().packetsWritten, 2);
}

TEST(FirmwareUpload, ALateAnswerCountsWithinTheLimitOnly)
{
    const ShortPolls shortPolls; // 180 ms for connect, erase and reset
    const ScopedMacMajor noPacing(0);
    struct Row
    {
        double delayMs;
        bool succeeds;
    };
    // A 60 ms delay fits inside the 180 ms limit of the short polls, while a 400 ms delay does
    // not.
    for (const auto& row : {Row{60, true}, Row{400, false}})
    {
        DeviceInUpgradeMode device;
        Behaviour late;
        late.answerDelayMs = row.delayMs;
        device.behave(late);
        const ImageFile image(512);
        Upload upload(device);
        const auto result = upload.run(image.file.getFile());
        EXPECT_EQ(result.wasOk(), row.succeeds) << row.delayMs;
        if (!row.succeeds)
        {
            EXPECT_EQ(result.getErrorMessage(), "Could not connect to hardware");
        }
    }
}

TEST(FirmwareUpload, APortThatVanishesMidUploadEndsItCleanly)
{
    const ShortPolls shortPolls;
    const ScopedMacMajor noPacing(0);
    DeviceInUpgradeMode device;
    Behaviour vanish;
    // The device and its port vanish after write packet 1. `stop` afterwards must still leave the
    // handler closed.
    vanish.vanishAfterWritePacket = 1;
    device.behave(vanish);
    const ImageFile image(4096);
    Upload upload(device);

    EXPECT_EQ(upload.run(image.file.getFile()).getErrorMessage(), "Could not write new firmware");
    EXPECT_EQ(device.controller.getMode(), Mode::absent);
    EXPECT_FALSE(device.ports.outputNames().contains(upgradePort));
    upload.handler.stop();
    EXPECT_FALSE(upload.handler.isOpen());
}

TEST(FirmwareUpload, CancelEndsAWaitAtOnce)
{
    DeviceInUpgradeMode device;
    device.behave(silentFrom({UpgradeCommand::erase}));
    const ImageFile image(512);
    Upload upload(device);

    // Posted once the erase stage begins, so it runs inside the erase wait's message loop.
    upload.owner.onProgress = [&upload](int done, int)
    {
        if (done == 1)
            juce::MessageManager::callAsync([&upload] { upload.handler.cancel(); });
    };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ(upload.run(image.file.getFile()).getErrorMessage(), "Could not erase existing firmware");
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 3000);
}

TEST(FirmwareUpload, CancelEndsTheWriteAtThePacketBoundary)
{
    // Paced, so that a packet lasts long enough for the report to arrive while it goes out.
    const ScopedMacMajor pacingOn(7936);
    DeviceInUpgradeMode device;
    // A 4096-byte image gives 8 packets. Cancelling at 1024 bytes must stop the upload before all
    // 8 go out.
    const ImageFile image(4096);
    Upload upload(device);
    // The report of the second packet reaches the owner while the pacing thread goes on, so the
    // packet under way then is the last one.
    int packetsAtCancel = -1;
    upload.owner.onProgress = [&](int done, int)
    {
        if (done == 1024)
        {
            packetsAtCancel = device.controller.getUpgradeState().packetsWritten;
            upload.handler.cancel();
        }
    };

    EXPECT_EQ(upload.run(image.file.getFile()).getErrorMessage(), "Could not write new firmware");
    const auto state = device.controller.getUpgradeState();
    ASSERT_GE(packetsAtCancel, 2);
    EXPECT_LE(state.packetsWritten, packetsAtCancel + 1);
    EXPECT_LT(state.packetsWritten, 8);
    // Each written packet accounts for exactly 530 messages, so no packet was cut off in the
    // middle.
    EXPECT_EQ(state.writeTiming.messages, state.packetsWritten * 530) << "whole packets only";
    EXPECT_TRUE(state.faults.empty());
}

TEST(FirmwareUpload, TheEraseParameterIsThatOfTheOwnersProduct)
{
    const ShortPolls shortPolls;
    const ScopedMacMajor noPacing(0);
    struct Row
    {
        int devicePid, ownerPid;
        bool erases;
    };
    // The device keeps its own product id, and the owner may report a different one. A mismatch
    // such as 94 against 112 still connects, and then its erase fails.
    for (const auto& row : {Row{94, 94, true}, Row{130, 130, true}, Row{94, 112, false}, Row{112, 94, false}})
    {
        DeviceInUpgradeMode device("Test port", row.devicePid);
        ASSERT_TRUE(device.entered) << row.devicePid;
        const ImageFile image(512);
        RecordingOwner owner(row.ownerPid);
        vorla::MidiInputHandler handler(owner);
        handler.start(upgradePort);
        handler.openProgram(image.file.getFile());
        const auto result = handler.sendProgram();
        EXPECT_EQ(result.wasOk(), row.erases) << row.devicePid << "/" << row.ownerPid;
        if (!row.erases)
        {
            EXPECT_EQ(result.getErrorMessage(), "Could not erase existing firmware");
        }
    }
}

TEST(FirmwareUpload, TheEraseParameterFollowsTheOwnersProductAtEachUpload)
{
    const ShortPolls shortPolls;
    const ScopedMacMajor noPacing(0);
    RecordingOwner owner(143);
    vorla::MidiInputHandler handler(owner);
    // One handler is reused with `start` and `stop` around each upload. Changing `owner.pid`
    // between uploads must change the erase parameter that is sent.
    for (const int pid : {143, 94})
    {
        DeviceInUpgradeMode device("Test port", pid);
        ASSERT_TRUE(device.entered) << pid;
        owner.pid = pid;
        EXPECT_EQ(handler.get_pid(), pid);
        const ImageFile image(512);
        handler.start(upgradePort);
        handler.openProgram(image.file.getFile());
        const auto result = handler.sendProgram();
        handler.stop();
        EXPECT_TRUE(result.wasOk()) << pid << ": " << result.getErrorMessage();
        EXPECT_EQ(device.controller.getUpgradeState().erases, 1) << pid;
    }
}

TEST(FirmwareUpload, SendsFromAPacingThreadAndReportsOnTheCallersThread)
{
    const ScopedMacMajor pacingOn(7936);
    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    std::set<std::thread::id> senders;
    int received = 0;
    ports.addOutput(upgradePort,
                    [&](const juce::MidiMessage&)
                    {
                        // Records every thread that delivers a message to the port. The test
                        // expects a single thread, and not the caller's.
                        senders.insert(std::this_thread::get_id());
                        // Every command and write packet is acknowledged as the device does.
                        if (++received == 17)
                            ports.sendToInput(upgradePort, juce::MidiMessage(0x90, 0x7F, 0x00));
                        else if (received == 34)
                            ports.sendToInput(upgradePort, juce::MidiMessage(0x90, 0x00, 0x00));
                        else if (received > 34 && (received - 34) % 530 == 0)
                            ports.sendToInput(upgradePort, juce::MidiMessage(0x90, 0x01, 0x00));
                        else if (received == 34 + 2 * 530 + 17)
                            ports.sendToInput(upgradePort, juce::MidiMessage(0x90, 0x02, 0x00));
                    });
    ports.addInput(upgradePort);

    std::set<std::thread::id> reportedOn;
    RecordingOwner owner;
    owner.onProgress = [&](int, int) { reportedOn.insert(std::this_thread::get_id()); };
    vorla::MidiInputHandler handler(owner);
    handler.start(upgradePort);
    const ImageFile image(1024);
    handler.openProgram(image.file.getFile());
    const auto result = handler.sendProgram();

    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(received, 34 + 2 * 530 + 17);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_NE(*senders.begin(), std::this_thread::get_id());
    // Progress is reported only on the thread that called `sendProgram`, even though the sending
    // runs elsewhere.
    EXPECT_EQ(reportedOn, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(owner.progress.size(), 5u);
}

TEST(FirmwareUpload, KeepsItsPacingWhereRealtimeIsRefused)
{
    const ScopedMacMajor pacingOn(7936);
    const ScopedRealtimeRefusal refused;
    DeviceInUpgradeMode device;
    const ImageFile image(1024);
    Upload upload(device);
    ASSERT_TRUE(upload.run(image.file.getFile()).wasOk());

    // When realtime priority is refused, the upload still keeps 1060 messages with gaps of at
    // least 1 ms.
    EXPECT_FALSE(upload.handler.wasPacedInRealtime());
    const auto timing = device.controller.getUpgradeState().writeTiming;
    EXPECT_EQ(timing.messages, 1060);
    EXPECT_GE(timing.shortestPairGapMs, 1.0);
}

TEST(FirmwareUpload, RunsOffTheMessageThreadWithoutRunningItsMessages)
{
    const ScopedMacMajor noPacing(0);
    DeviceInUpgradeMode device;
    const ImageFile image(1024);
    Upload upload(device);

    std::atomic<bool> ranOnWorker{false};
    std::thread::id worker;
    // This can set the flag only if the worker thread dispatched messages while it waited.
    juce::MessageManager::callAsync([&] { ranOnWorker = std::this_thread::get_id() == worker; });
    juce::Result result = juce::Result::fail("not run");
    std::thread thread(
        [&]
        {
            // Recorded before `run`, so the posted callback can compare against it.
            worker = std::this_thread::get_id();
            result = upload.run(image.file.getFile());
        });
    thread.join();
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(device.controller.getUpgradeState().packetsWritten, 2);
    EXPECT_FALSE(ranOnWorker);
    // Runs the posted callback before `ranOnWorker` and `worker`, which it captures by reference,
    // go out of scope.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
