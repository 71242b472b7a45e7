#include "tests/fuzz/UploadSession.h"

#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ScriptedUpgradeDevice.h"

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
// A thread that is not the message thread, for the uploads, as the command-line companion has: the
// upload then waits for its reports and its end instead of running the message loop in slices
// that last their whole length, however early the upload ends. One for the process: a thread
// per input would cost more than the upload.
class UploadThread
{
public:
    UploadThread() : thread([this] { run(); }) {}
    ~UploadThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void runAndWait(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(mutex);
        pending = std::move(job);
        changed.notify_all();
        changed.wait(lock, [this] { return !pending; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            changed.wait(lock, [this] { return stopping || pending; });
            if (stopping)
                return;
            pending();
            pending = nullptr;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    bool stopping = false;
    std::thread thread;
};
} // namespace

juce::File writeImage(const juce::MemoryBlock& image)
{
    // Written again only when the image differs from the last (it follows from the image size
    // alone), in place: JUCE writes through a temporary file, which cost more than the upload's
    // own reading of it.
    static juce::MemoryBlock written;
    const auto file = FuzzSupport::scratchFolder().getChildFile("image.bin");
    if (image != written || !file.existsAsFile())
    {
        std::ofstream(file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc)
            .write(static_cast<const char*>(image.getData()), static_cast<std::streamsize>(image.getSize()));
        written = image;
    }
    return file;
}

juce::Result uploadImage(vorla::MidiInputHandler& handler, VirtualMidiPorts& ports,
                         const juce::MemoryBlock& image)
{
    handler.start(ScriptedUpgradeDevice::portName);
    handler.openProgram(writeImage(image));
    static UploadThread uploads;
    auto result = juce::Result::ok();
    uploads.runAndWait([&] { result = handler.sendProgram(); });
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
